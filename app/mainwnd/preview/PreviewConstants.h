#pragma once
// Names and numbers of the saved live-view layout and the daily device time check; code and tests
// share them.
namespace preview {

// The layout file in the user folder and its elements and attributes.
inline constexpr const char* kFileName = "preview.xml";
inline constexpr const char* kRootElement = "preview";
inline constexpr const char* kMonitorElement = "monitor";
inline constexpr const char* kWndElement = "Wnd";
inline constexpr const char* kScreenNumber = "ScreenNumber";
inline constexpr const char* kProj = "bProj";
inline constexpr const char* kProjName = "ProjName";
inline constexpr const char* kWndNo = "WndNo";
inline constexpr const char* kRealPlayType = "RealPlayType";
inline constexpr const char* kDevId = "DevID";
inline constexpr const char* kChannelNo = "ChannelNo";
inline constexpr const char* kPlayStatus = "PlayStatus";
inline constexpr const char* kShowType = "ShowType";
inline constexpr const char* kSupportSvac = "supportSVAC";
inline constexpr const char* kRoi = "ROI";
inline constexpr const char* kDecodePassword = "DECPW";

// Live windows 0-63; a layout claiming more (or fewer than none) is not one this program wrote.
inline constexpr int kLiveWindows = 64;
// Tour names are cut to this many characters.
inline constexpr int kMaxTourNameChars = 255;
// Open mode of a window opened from the device tree, the only kind saved; live state; opened word.
inline constexpr int kOpenedFromTree = 1;
inline constexpr int kLiveState = 1;
inline constexpr int kPlaying = 1;
// Where the ROI flag lies in the channel's extension block (after the 256-byte decode password).
inline constexpr int kRoiOffset = 256;

// Message shown in a window waiting for its device.
inline constexpr const char* kConnectingKey = "Tip.Connecting device now";

// The daily time check: the main window's timer period, the span after the configured second in
// which the first tick of a selected day fires, and the debug line written per device.
inline constexpr int kTimerMs = 1000;
inline constexpr int kCheckWindowSecs = 5;
inline constexpr const char* kTimeCheckedLine = "Time Checked!";

}  // namespace preview
