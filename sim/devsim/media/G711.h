#pragma once
// The test tone that simulated devices send as audio, G.711 coded.
#include <cstdint>
#include <vector>

namespace devsim {

// One second of a sine tone at `hz`, 8000 samples, A-law (alaw true) or mu-law.
std::vector<uint8_t> ToneSecond(int hz, bool alaw);

}  // namespace devsim
