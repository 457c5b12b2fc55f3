#include "sim/devsim/media/G711.h"

#include <cmath>

#include "sim/protocol/SimConstants.h"

namespace devsim {

uint8_t LinearToAlaw(int16_t sample) {
  int pcm = sample >> 3;  // 13-bit magnitude
  uint8_t mask;
  if (pcm >= 0) {
    mask = 0xD5;
  } else {
    mask = 0x55;
    pcm = -pcm - 1;
  }
  static const int kSegEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int seg = 0;
  while (seg < 8 && pcm > kSegEnd[seg]) ++seg;
  if (seg >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  uint8_t aval = static_cast<uint8_t>(seg << 4);
  aval |= seg < 2 ? (pcm >> 1) & 0x0F : (pcm >> seg) & 0x0F;
  return static_cast<uint8_t>(aval ^ mask);
}

uint8_t LinearToUlaw(int16_t sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int pcm = sample;
  const uint8_t sign = pcm < 0 ? 0x80 : 0;
  if (pcm < 0) pcm = -pcm;
  if (pcm > kClip) pcm = kClip;
  pcm += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (pcm & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (pcm >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

std::vector<uint8_t> ToneSecond(int hz, bool alaw) {
  std::vector<uint8_t> out(simproto::kAudioSampleRate);
  for (int i = 0; i < simproto::kAudioSampleRate; ++i) {
    const double s = 8000.0 * std::sin(2.0 * M_PI * hz * i / simproto::kAudioSampleRate);
    const auto v = static_cast<int16_t>(s);
    out[i] = alaw ? LinearToAlaw(v) : LinearToUlaw(v);
  }
  return out;
}

}  // namespace devsim
