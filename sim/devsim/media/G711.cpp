/*
 * Synthesises one second of a sine tone as G.711 bytes, one per sample.
 */
#include "sim/devsim/media/G711.h"

#include <cmath>

#include "SDK/include/G711.h"
#include "sim/protocol/SimConstants.h"

namespace devsim {

std::vector<uint8_t> ToneSecond(int hz, bool alaw) {
  std::vector<uint8_t> out(simproto::kAudioSampleRate);
  for (int i = 0; i < simproto::kAudioSampleRate; ++i) {
    // A whole number of hertz completes whole cycles in the second, so the buffer can repeat
    // without a jump.
    const double s = 8000.0 * std::sin(2.0 * M_PI * hz * i / simproto::kAudioSampleRate);
    const auto v = static_cast<int16_t>(s);
    out[i] = alaw ? g711::LinearToAlaw(v) : g711::LinearToUlaw(v);
  }
  return out;
}

}  // namespace devsim
