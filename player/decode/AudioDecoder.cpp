#include "player/decode/AudioDecoder.h"

#include "SDK/include/StreamFrame.h"

namespace playapi {

int16_t AlawToLinear(uint8_t code) {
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

int16_t MulawToLinear(uint8_t code) {
  const int u = ~code & 0xFF;
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return static_cast<int16_t>((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

void DecodeAudio(uint8_t codec, const uint8_t* payload, size_t size, std::vector<int16_t>& out) {
  switch (codec) {
    case kdframe::kTalkCodecPcm16:
      for (size_t i = 0; i + 1 < size; i += 2) {
        out.push_back(static_cast<int16_t>(payload[i] | payload[i + 1] << 8));
      }
      return;
    case kdframe::kTalkCodecPcm8:
      // Unsigned 8-bit samples centred on 0x80.
      for (size_t i = 0; i < size; ++i) out.push_back(static_cast<int16_t>((payload[i] - 0x80) * 256));
      return;
    case kdframe::kTalkCodecMulaw:
      for (size_t i = 0; i < size; ++i) out.push_back(MulawToLinear(payload[i]));
      return;
    default:
      for (size_t i = 0; i < size; ++i) out.push_back(AlawToLinear(payload[i]));
      return;
  }
}

}  // namespace playapi
