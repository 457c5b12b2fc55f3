#pragma once
// Numbers of a talk link that code and tests share.
#include <cstdint>

namespace media {

// The audio type a talk session has before the talk module sets one.
constexpr int kTalkDefaultAudioType = 2;
// Talk playback ports of the player library (no decode channel): audio type 0 plays on the
// first, every other type on the second.
constexpr int kTalkPortType0 = 100;
constexpr int kTalkPortOther = 99;
// Capture block sizes in bytes by audio type: PCM types and unknown types, A-law, the two
// 320-byte types.
constexpr int kTalkBlockPcm = 1024;
constexpr int kTalkBlockAlaw = 960;
constexpr int kTalkBlockShort = 320;
// The one buffer a session builds its frames in; a frame that would not fit is dropped.
constexpr int kTalkSendBufferSize = 4096;
// PCM payload bytes are sent offset by this value (modulo 256).
constexpr uint8_t kTalkPcmOffset = 0x80;
// Audio types of a talk request.
constexpr int kTalkTypePcmA = 0;
constexpr int kTalkTypePcmB = 1;
constexpr int kTalkTypeAlaw = 2;
constexpr int kTalkTypeSilent = 3;
constexpr int kTalkTypeMulaw = 4;

// The microphone format of the Qt capture: 8000 Hz, mono, signed 16-bit.
constexpr int kCaptureSampleRate = 8000;
constexpr int kCaptureChannels = 1;

}  // namespace media
