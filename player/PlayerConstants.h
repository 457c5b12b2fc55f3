#pragma once
// Numbers the player library's callers rely on: decode ports, buffer limits, the codes of the
// query, picture, record, buffer and parameter calls, colour and volume ranges.
#include <cstddef>
#include <cstdint>

namespace playapi {

// Decode ports: 0-79 video windows (live 0-63, playback 64-79), 99 and 100 talk playback.
inline constexpr int kFirstWindowPort = 0;
inline constexpr int kLastWindowPort = 79;
inline constexpr int kTalkPortA = 99;
inline constexpr int kTalkPortB = 100;
inline constexpr int kPortSlots = kTalkPortB + 1;

// The buffer size a caller passes is the most undecoded data a port holds; memory is taken as
// data arrives. Sizes above this cap are refused as a caller error.
inline constexpr uint32_t kMaxStreamBuffer = 64u * 1024 * 1024;

// Stream modes of PlayApi_OpenStreamEx / PlayApi_SetStreamOpenMode.
inline constexpr int kModeLive = 0;      // frames are shown as soon as they are decoded
inline constexpr int kModePlayback = 1;  // frames are shown at their frame rate

// PlayApi_QueryInfo: type 1 fills six ints (year, month, day, hour, minute, second).
inline constexpr int kInfoFrameTime = 1;
inline constexpr int kInfoFrameTimeBytes = 24;

// PlayApi_CatchPic: 0 JPEG, any other value BMP.
inline constexpr int kPictureJpeg = 0;
// PlayApi_StartDataRecord: 1 AVI file, any other value the framed stream as it came in.
inline constexpr int kRecordAvi = 1;

// PlayApi_GetBufferValue / PlayApi_ResetBuffer buffer types.
inline constexpr int kBufferVideo = 1;   // bytes of undecoded video
inline constexpr int kBufferAudio = 2;   // bytes of undecoded audio
inline constexpr int kBufferFrames = 3;  // frames waiting to be decoded

// PlayApi_SetParam ids.
inline constexpr int kParamDecryptMode = 10;     // value: pointer to an int32 mode
inline constexpr int kParamPasswordBlock = 11;   // value: pointer to the 1032-byte block
inline constexpr size_t kPasswordBlockBytes = 1032;

// Code passed to the decode-password callback when a key frame cannot be decoded (what an
// encrypted stream without its password looks like).
inline constexpr int kErrorKeyFrameUndecodable = 1;

// Colour values of PlayApi_SetColor: 64 leaves the picture unchanged.
inline constexpr int kColorNeutral = 64;
inline constexpr int kColorMin = 0;
inline constexpr int kColorMax = 255;

inline constexpr int kVolumeMax = 65535;

// PlayApi_SetDisplayBuf: audio frames a talk port holds ahead of the sound output.
inline constexpr int kMinDisplayBuffers = 1;
inline constexpr int kMaxDisplayBuffers = 50;
inline constexpr int kDefaultDisplayBuffers = 6;

// Playback speed steps of PlayApi_PlayFast / PlayApi_PlaySlow: 2^level times normal speed.
inline constexpr int kMinSpeedLevel = -4;
inline constexpr int kMaxSpeedLevel = 4;

// A frame rate byte outside 1..100 is taken as this rate.
inline constexpr int kDefaultFrameRate = 25;
inline constexpr int kMaxFrameRate = 100;

// Decoded audio and microphone capture.
inline constexpr int kAudioSampleRate = 8000;

// Display callback's last int before the user value: the picture format, always I420.
inline constexpr int kPictureFormatI420 = 3;

}  // namespace playapi
