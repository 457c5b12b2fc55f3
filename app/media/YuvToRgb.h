#pragma once
// I420 to RGB888 for the QImage renderer (BT.601 video range in, full-range RGB out, rows
// without padding, bytes R, G, B). Rows are smoothed vertically before conversion: the luma
// of row r is avg(avg(Y[r-1], Y[r+1]), Y[r]), avg(x, y) = (x + y + 1) / 2, except for the first
// and last rows; the chroma row of a row pair likewise, except for the first and last pairs.
// Width and height are even.
#include <cstdint>

namespace media {

// The 13-bit reference, pixel by pixel.
void ConvertI420ToRgb888Reference(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height,
                                  uint8_t* rgb);
// Runs of 16 pixels in 16-bit vector arithmetic with the 6-bit coefficients, the rest of a row
// as the reference does it.
void ConvertI420ToRgb888(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height, uint8_t* rgb);

}  // namespace media
