#pragma once
// A decoded picture in one contiguous I420 buffer, the form the display callback hands out.
// The bytes are the picture's own, or a buffer shared read-only while the picture lives (a
// decoder's frame buffer that already has that layout, or a buffer of the decoder's pool): no
// copy on the way to the callback, and a caller may keep a shared picture past the callback.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace playapi {

struct Picture {
  int width = 0;   // even
  int height = 0;  // even
  std::vector<uint8_t> data;              // width * height * 3 / 2 bytes: Y, then U, then V
  std::shared_ptr<const uint8_t> shared;  // when set, the bytes instead of data

  size_t Size() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2; }
  bool Empty() const { return !shared && data.empty(); }
  const uint8_t* Bytes() const { return shared ? shared.get() : data.data(); }
  // Bytes of the picture's own become shared, where they are (no copy).
  void Share() {
    if (shared || data.empty()) return;
    auto owned = std::make_shared<std::vector<uint8_t>>(std::move(data));
    data = std::vector<uint8_t>();
    shared = std::shared_ptr<const uint8_t>(owned, owned->data());
  }
  // Writing needs bytes of the picture's own: a shared buffer is copied first.
  uint8_t* MutableBytes() {
    if (shared) {
      data.assign(shared.get(), shared.get() + Size());
      shared.reset();
    }
    return data.data();
  }
  uint8_t* Y() { return MutableBytes(); }
  uint8_t* U() { return MutableBytes() + static_cast<size_t>(width) * height; }
  uint8_t* V() { return U() + static_cast<size_t>(width / 2) * (height / 2); }
  const uint8_t* Y() const { return Bytes(); }
  const uint8_t* U() const { return Bytes() + static_cast<size_t>(width) * height; }
  const uint8_t* V() const { return U() + static_cast<size_t>(width / 2) * (height / 2); }
};

}  // namespace playapi
