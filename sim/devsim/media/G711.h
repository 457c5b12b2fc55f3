#pragma once
// G.711 companding of 16-bit samples and the test tone that simulated devices send as audio.
#include <cstdint>
#include <vector>

namespace devsim {

uint8_t LinearToAlaw(int16_t sample);
uint8_t LinearToUlaw(int16_t sample);

// One second of a sine tone at `hz`, 8000 samples, A-law (alaw true) or mu-law.
std::vector<uint8_t> ToneSecond(int hz, bool alaw);

}  // namespace devsim
