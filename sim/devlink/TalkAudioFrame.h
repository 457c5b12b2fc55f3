#pragma once
// Device talk audio as the vendor layers hand it to their callers: one talk frame (audio header
// and payload), the framing the player's talk port reads, as the caller's frames lose their
// header on the way out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SDK/include/StreamFrame.h"
#include "sim/protocol/Messages.h"

namespace devlink {

// Empty when the block does not fit one frame.
inline std::vector<uint8_t> TalkAudioFrame(simproto::Codec codec, const uint8_t* data, size_t size) {
  if (size > UINT16_MAX) return {};
  std::vector<uint8_t> frame(kdframe::kAudioHeaderSize + size);
  kdframe::WriteTalkHeader(frame.data(),
                           codec == simproto::Codec::kG711U ? kdframe::kTalkCodecMulaw : kdframe::kTalkCodecAlaw,
                           static_cast<uint16_t>(size));
  if (size > 0) std::memcpy(frame.data() + kdframe::kAudioHeaderSize, data, size);
  return frame;
}

}  // namespace devlink
