#pragma once
// Builds the bodies of pushed media frames, with the adapters' stream framing in front of the
// payload for the families whose vendor data is that framing (GT).
#include <cstdint>
#include <vector>

#include "sim/protocol/Messages.h"

namespace devsim {

// Fills the head's time fields from the device clock (milliseconds since 1970).
void StampFrame(simproto::MediaFrame* head, int64_t deviceMs);

// Header bytes the framing puts in front of a video frame (0 when not framed).
size_t FramingSize(bool framed, bool key);

// The whole body: head, framing when head->flags has kFlagFramed, payload. corrupt damages
// the payload bytes after the first 16 (start codes and SPS stay readable).
std::vector<uint8_t> BuildFrameBody(const simproto::MediaFrame& head, const uint8_t* data, size_t size, bool corrupt);

}  // namespace devsim
