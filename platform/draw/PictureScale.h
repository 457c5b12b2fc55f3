#pragma once
// An I420 picture, or a rectangle of it, scaled to a window and converted to 32-bit RGB
// (0x00RRGGBB, bytes B, G, R, X). A picture shrunk to half its size or less is first reduced by
// averaging 2x2 or 4x4 blocks, so that every pixel counts and fine lines and captions do not
// break up; a bilinear filter then gives the exact size. Everything is scaled in YUV and only
// the window's pixels are converted.
#include <cstdint>
#include <vector>

namespace platform {

struct I420View {
  const uint8_t* y = nullptr;
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  int yPitch = 0;
  int cPitch = 0;
  int width = 0;
  int height = 0;
};

// The block size averaged first (4, 2, or 1 for none) when a width x height picture shrinks to
// dstWidth x dstHeight: the largest that leaves both sides at least as large as the window's
// and divides the picture (and its chroma) evenly.
int BoxReduction(int width, int height, int dstWidth, int dstHeight);

class PictureScaler {
 public:
  // Writes a width x height image, rows `pitch` bytes apart; false for sizes it cannot serve.
  bool ToArgb(const I420View& source, uint8_t* argb, int pitch, int width, int height);

 private:
  std::vector<uint8_t> reduced_;
  std::vector<uint8_t> scaled_;
};

}  // namespace platform
