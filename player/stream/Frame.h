#pragma once
// One frame of the input framing: its parsed header, the header bytes as they came in (kept for
// the raw recorder) and its payload.
#include <array>
#include <cstdint>
#include <vector>

#include "SDK/include/StreamFrame.h"

namespace playapi {

struct Frame {
  kdframe::FrameHeader header;
  std::array<uint8_t, kdframe::kMaxHeaderSize> rawHeader{};
  std::vector<uint8_t> payload;
  uint64_t offset = 0;  // where the header starts in the byte stream it was read from
  bool afterLoss = false;  // video frames were dropped between the previous video frame and this

  bool IsVideo() const { return header.kind != kdframe::HeaderKind::kAudio; }
  bool IsKey() const { return header.kind == kdframe::HeaderKind::kKeyFrame; }
  bool IsAudio() const { return header.kind == kdframe::HeaderKind::kAudio; }
  size_t Bytes() const { return header.headerSize + payload.size(); }
};

}  // namespace playapi
