#pragma once
// G.711 A-law expansion to 16-bit linear samples.
#include <cstddef>
#include <cstdint>

namespace dunmar {

int16_t AlawToLinear(uint8_t alaw);
// Expands `count` A-law bytes into `out` (room for `count` samples).
void DecodeAlaw(const uint8_t* in, size_t count, int16_t* out);

}  // namespace dunmar
