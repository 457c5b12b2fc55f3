#pragma once
// Numbers of the media path that code and tests share.
#include <cstdint>

namespace media {

// A window state's frame size before its first frame.
constexpr int kInitialFrameWidth = 352;
constexpr int kInitialFrameHeight = 288;
// A paused window redraws its last frame this often.
constexpr int kPausedRedrawMs = 1000;

// Window state renderer kinds and play states.
constexpr int kRendererDirectDraw = 0;
constexpr int kRendererQImage = 1;
constexpr int kStateStopped = 0;
constexpr int kStatePlaying = 1;
constexpr int kStatePaused = 2;

// The selection outline drawn over a DirectDraw picture: solid green, one pixel wide.
constexpr uint32_t kRectangleColor = 0x00FF00;

// DirectDraw renderer set-up results.
constexpr int kInitNoDevice = -1;        // no drawing device (no X11 window here)
constexpr int kInitNoCooperation = -2;   // the window does not take the device
constexpr int kInitNoPrimary = -3;
constexpr int kInitNoSurface = -4;       // no video surface format, or no RGB surface
constexpr int kInitMissingCaps = -5;
constexpr int kInitNoCaps = -6;

// QImage conversion, ITU-R BT.601 video range to full-range RGB: 13-bit reference coefficients...
constexpr int kLumaScale13 = 9535;
constexpr int kUToB13 = 16531;
constexpr int kUToG13 = 3203;
constexpr int kVToG13 = 6660;
constexpr int kVToR13 = 13074;
// ... and the 6-bit ones of the 16-pixel vector path.
constexpr int kLumaScale6 = 74;
constexpr int kVToR6 = 102;
constexpr int kUToG6 = 25;
constexpr int kVToG6 = 52;
constexpr int kUToB6 = 129;
constexpr int kVectorPixels = 16;

}  // namespace media

namespace media {

// Decode ports: one channel per port below kChannelCount; live video takes the first
// kLivePortCount, the playback page's windows the rest (port = window index + kPlaybackPortBase).
constexpr int kChannelCount = 80;
constexpr int kLivePortCount = 64;
constexpr int kPlaybackPortBase = 64;

// The player library's stream buffer of a channel.
constexpr int kStreamBufferSize = 7680000;
// Stream modes of an open.
constexpr int kStreamModeLive = 0;
constexpr int kStreamModeRemote = 1;
// A local recording's path fits a 256-byte buffer with its terminator.
constexpr int kMaxFilePathBytes = 255;
// Players that draw into the window themselves, and players that take no display callback
// for files.
constexpr int kPlayerDrawsItselfA = 4;
constexpr int kPlayerDrawsItselfB = 9;
constexpr int kPlayerNoFileDisplayA = 3;
constexpr int kPlayerNoFileDisplayB = 11;
// ResetBuffer clears these two buffer types, in this order.
constexpr int kBufferTypeFirst = 3;
constexpr int kBufferTypeSecond = 1;

// The talk playback port: buffer and display buffers.
constexpr int kTalkStreamBufferSize = 1024000;
constexpr int kTalkDisplayBuffers = 6;
// The same player error on the same port is reported again only after this many seconds.
constexpr int kErrorRepeatSeconds = 11;

// Live session results and settings.
constexpr int kOpenVideoFailed = -10009;
constexpr int kVolumeStep = 6553;
constexpr int kVolumeMax = 65535;
constexpr int kVolumeLevels = 10;
constexpr int kRecordTypeAvi = 1;
// The decode password block: the 256-byte password at kPasswordOffset of kPasswordBlockSize.
constexpr int kPasswordBlockSize = 1032;
constexpr int kPasswordOffset = 8;
constexpr int kPasswordSize = 256;
constexpr int kParamDecryptMode = 10;
constexpr int kParamPassword = 11;

}  // namespace media
