#pragma once
// A decoded I420 picture a window keeps after the display callback returned: the player's own
// buffer held by reference where the player lends it, else one copy; shared by every window
// of the channel, and given back when the last window lets go of it.
#include <cstdint>
#include <memory>

namespace media {

// The player library's lending of the picture its display callback shows: a handle, null when
// it does not lend that picture; the handle is given back with the release.
using PictureHold = void* (*)(const char* frame);
using PictureRelease = void (*)(void* held);

struct PictureLender {
  PictureHold hold = nullptr;
  PictureRelease release = nullptr;
};

struct HeldFrame {
  std::shared_ptr<const unsigned char> bytes;
  int width = 0;
  int height = 0;

  bool Empty() const { return !bytes; }
  // Width x height x 3 / 2.
  int Size() const;
  const unsigned char* Y() const { return bytes.get(); }
  const unsigned char* U() const;
  const unsigned char* V() const;
};

// The picture `frame` (I420 of width x height) of a display callback, held past the call;
// empty when it could not be had (no memory for a copy).
HeldFrame HoldFrame(const unsigned char* frame, int width, int height, const PictureLender& lender);

}  // namespace media
