#pragma once
// Converters from an I420 frame (rows of width bytes, chroma rows of width/2) into a locked
// video surface of the DirectDraw renderer, rows at the surface pitch. Every pixel of the width
// is written, whatever its multiple of 16.
#include <cstdint>

namespace media {

using ColorConvertFn = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch,
                                int width, int height);

// Per pixel pair: U, Y0, V, Y1.
void ConvertI420ToUYVY(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                       int height);
// Per pixel pair: Y0, U, Y1, V.
void ConvertI420ToYUY2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                       int height);
// The Y rows; the V plane at surface + pitch × height (rows at pitch/2); the U plane after it at
// surface + pitch × height × 5/4.
void CopyI420ToYV12(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* surface, int pitch, int width,
                    int height);

}  // namespace media
