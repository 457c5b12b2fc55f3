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
