/*
 * Keeps a callback's picture alive through one shared pointer, whose deleter either gives the lent
 * buffer back or frees a copy, so users of the frame need not know which it is.
 */
#include "app/media/HeldFrame.h"

#include <cstring>
#include <new>

namespace media {

// For 352 x 288 this is 152064 bytes: Y starts at 0, U at 101376 and V at 126720.
int HeldFrame::Size() const { return width * height * 3 / 2; }

const unsigned char* HeldFrame::U() const { return bytes.get() + static_cast<size_t>(width) * height; }

const unsigned char* HeldFrame::V() const { return U() + static_cast<size_t>(width / 2) * (height / 2); }

HeldFrame HoldFrame(const unsigned char* frame, int width, int height, const PictureLender& lender) {
  HeldFrame held;
  if (frame == nullptr || width <= 0 || height <= 0) return held;
  held.width = width;
  held.height = height;
  // Both functions are required, since a picture held without a release could not be given back.
  void* lent = lender.hold != nullptr && lender.release != nullptr
                   ? lender.hold(reinterpret_cast<const char*>(frame))
                   : nullptr;
  try {
    if (lent != nullptr) {
      const PictureRelease release = lender.release;
      // The pointer refers to the picture while the deleter returns the handle, which may be a
      // different address. The release function is captured by value, so the lender itself need
      // not outlive the frame.
      held.bytes = std::shared_ptr<const unsigned char>(frame, [release, lent](const unsigned char*) { release(lent); });
      return held;
    }
    const size_t size = static_cast<size_t>(held.Size());
    std::shared_ptr<unsigned char[]> copy(new unsigned char[size]);
    std::memcpy(copy.get(), frame, size);
    // Shares ownership with `copy`, so the array is still freed with delete[].
    held.bytes = std::shared_ptr<const unsigned char>(copy, copy.get());
  } catch (const std::bad_alloc&) {
    // A failed hold has given the lent handle back already (the deleter runs); the window keeps
    // its last picture.
    held = HeldFrame();
  }
  return held;
}

}  // namespace media
