#pragma once
// G.711 expansion of A-law and mu-law bytes to 16-bit linear samples, as the adapters' record
// writers and the player library need it for device audio.
#include <cstddef>
#include <cstdint>

namespace g711 {

inline int16_t AlawToLinear(uint8_t code) {
  const int a = code ^ 0x55;
  int t = (a & 0x0F) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) {
    t += 8;
  } else {
    t += 0x108;
    t <<= segment - 1;
  }
  return static_cast<int16_t>((a & 0x80) ? t : -t);
}

inline int16_t MulawToLinear(uint8_t code) {
  const int u = ~code & 0xFF;
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

// Expands `count` A-law bytes into `out` (room for `count` samples).
inline void DecodeAlaw(const uint8_t* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = AlawToLinear(in[i]);
}

}  // namespace g711
