/*
 * Thin wrappers over libyuv that bind the source strides to the frame width, so the caller's rows
 * must be packed without padding.
 */
#include "app/media/ColorConvert.h"

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

namespace media {

void ConvertI420ToUYVY(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                       int height) {
  libyuv::I420ToUYVY(y, width, u, width / 2, v, width / 2, surface, pitch, width, height);
}

void ConvertI420ToYUY2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                       int height) {
  libyuv::I420ToYUY2(y, width, u, width / 2, v, width / 2, surface, pitch, width, height);
}

// YV12 stores V before U, while libyuv takes U first, so the planes are passed in the reverse of
// their memory order. With pitch 704 and height 576, V starts at 405504 and U at 506880.
void CopyI420ToYV12(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                    int height) {
  uint8_t* vPlane = surface + static_cast<size_t>(pitch) * height;
  uint8_t* uPlane = surface + static_cast<size_t>(pitch) * height * 5 / 4;
  libyuv::I420Copy(y, width, u, width / 2, v, width / 2, surface, pitch, uPlane, pitch / 2, vPlane, pitch / 2, width,
                   height);
}

}  // namespace media
