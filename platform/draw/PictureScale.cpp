/*
 * Takes a picture through up to two scaling steps and a final conversion straight into the
 * caller's memory. Each step leaves its result in a view that the next one reads, and a step whose
 * size already fits is skipped. The scaled planes live in two buffers of the scaler, kept between
 * calls so that steady sizes need no new memory; calls on one scaler must therefore not overlap.
 */
#include "platform/draw/PictureScale.h"

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <new>

namespace platform {

namespace {

// An I420 image of our own, planes back to back.
I420View Planes(std::vector<uint8_t>& memory, int width, int height) {
  const size_t luma = static_cast<size_t>(width) * height;
  // Odd sizes round up: 5x3 has 15 luma bytes and two 3x2 chroma planes, 27 bytes in all.
  const int chromaWidth = (width + 1) / 2;
  memory.resize(luma + static_cast<size_t>(chromaWidth) * ((height + 1) / 2) * 2);
  I420View view;
  view.y = memory.data();
  view.u = view.y + luma;
  view.v = view.u + static_cast<size_t>(chromaWidth) * ((height + 1) / 2);
  view.yPitch = width;
  view.cPitch = chromaWidth;
  view.width = width;
  view.height = height;
  return view;
}

void Scale(const I420View& from, const I420View& to, libyuv::FilterMode filter) {
  libyuv::I420Scale(from.y, from.yPitch, from.u, from.cPitch, from.v, from.cPitch, from.width, from.height,
                    const_cast<uint8_t*>(to.y), to.yPitch, const_cast<uint8_t*>(to.u), to.cPitch,
                    const_cast<uint8_t*>(to.v), to.cPitch, to.width, to.height, filter);
}

}  // namespace

int BoxReduction(int width, int height, int dstWidth, int dstHeight) {
  // The larger block is tried first: 1280x720 into 300x170 gives 4 (320x180 still covers it), into
  // 400x200 gives 2, since 180 rows are too few.
  for (const int block : {4, 2}) {
    if (width % (2 * block) == 0 && height % (2 * block) == 0 && width / block >= dstWidth &&
        height / block >= dstHeight) {
      return block;
    }
  }
  return 1;
}

bool PictureScaler::ToArgb(const I420View& source, uint8_t* argb, int pitch, int width, int height) {
  if (source.y == nullptr || source.u == nullptr || source.v == nullptr || source.width < 1 || source.height < 1 ||
      argb == nullptr || width < 1 || height < 1) {
    return false;
  }
  try {
    I420View from = source;
    const int block = BoxReduction(source.width, source.height, width, height);
    if (block > 1) {
      // Exactly a half or a quarter: libyuv averages the blocks row by row.
      const I420View reduced = Planes(reduced_, source.width / block, source.height / block);
      Scale(source, reduced, libyuv::kFilterBox);
      from = reduced;
    }
    // Reads reduced_ while writing scaled_, so the two steps cannot share a buffer.
    if (from.width != width || from.height != height) {
      const I420View scaled = Planes(scaled_, width, height);
      Scale(from, scaled, libyuv::kFilterBilinear);
      from = scaled;
    }
    libyuv::I420ToARGB(from.y, from.yPitch, from.u, from.cPitch, from.v, from.cPitch, argb, pitch, width, height);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace platform
