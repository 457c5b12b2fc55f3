/*
 * Turns one audio payload into 16-bit samples through a switch on the codec byte, each branch
 * appending to the caller's vector so that earlier samples stay.
 */
#include "player/decode/AudioDecoder.h"

#include "SDK/include/G711.h"
#include "SDK/include/StreamFrame.h"

namespace playapi {

void DecodeAudio(uint8_t codec, const uint8_t* payload, size_t size, std::vector<int16_t>& out) {
  switch (codec) {
    case kdframe::kTalkCodecPcm16:
      // Low byte first: 0x34 0x12 gives 0x1234. An odd last byte is dropped.
      for (size_t i = 0; i + 1 < size; i += 2) {
        out.push_back(static_cast<int16_t>(payload[i] | payload[i + 1] << 8));
      }
      return;
    case kdframe::kTalkCodecPcm8:
      // Unsigned 8-bit samples centred on 0x80.
      for (size_t i = 0; i < size; ++i) out.push_back(static_cast<int16_t>((payload[i] - 0x80) * 256));
      return;
    case kdframe::kTalkCodecMulaw:
      for (size_t i = 0; i < size; ++i) out.push_back(g711::MulawToLinear(payload[i]));
      return;
    default:
      for (size_t i = 0; i < size; ++i) out.push_back(g711::AlawToLinear(payload[i]));
      return;
  }
}

}  // namespace playapi
