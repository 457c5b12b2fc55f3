#pragma once
// A decoded picture in one contiguous I420 buffer, the form the display callback hands out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace playapi {

struct Picture {
  int width = 0;   // even
  int height = 0;  // even
  std::vector<uint8_t> data;  // width * height * 3 / 2 bytes: Y, then U, then V

  size_t Size() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2; }
  uint8_t* Y() { return data.data(); }
  uint8_t* U() { return data.data() + static_cast<size_t>(width) * height; }
  uint8_t* V() { return U() + static_cast<size_t>(width / 2) * (height / 2); }
  const uint8_t* Y() const { return data.data(); }
  const uint8_t* U() const { return data.data() + static_cast<size_t>(width) * height; }
  const uint8_t* V() const { return U() + static_cast<size_t>(width / 2) * (height / 2); }
};

}  // namespace playapi
