/*
 * Computes each 16-bit sample from the sign, segment and step bits of its A-law byte, without a
 * lookup table.
 */
#include "SDK/Dunmar/G711.h"

namespace dunmar {

int16_t AlawToLinear(uint8_t alaw) {
  const uint8_t a = alaw ^ 0x55;
  int t = (a & 0x0F) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) {
    t += 8;
  } else {
    // Input 0xAA gives a = 0xFF, segment 7: (240 + 264) << 6 = 32256.
    t += 0x108;
    t <<= segment - 1;
  }
  return static_cast<int16_t>((a & 0x80) ? t : -t);
}

void DecodeAlaw(const uint8_t* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = AlawToLinear(in[i]);
}

}  // namespace dunmar
