#pragma once
// The fixed numbers of the live view's right panel and its tools.
#include "app/live/LiveConstants.h"

namespace live {

// Colour values of a live window.
inline constexpr int kColorMin = 1;
inline constexpr int kColorMax = 128;
inline constexpr int kColorDefault = 64;

// Notification codes the panel routes.
inline constexpr int kNotifyAlarmOrLog = 5;
inline constexpr int kNotifyColor = 15;

// User rights (bit numbers) the panel and its tools check; the PTZ right is the live view's own.
inline constexpr int kRightMonitorPlan = 0;
inline constexpr int kRightBackup = 3;
inline constexpr int kRightAlarmLink = 6;
inline constexpr int kRightEmap = 7;

// Backup states of the run state.
inline constexpr int kBackupNone = 0;
inline constexpr int kBackupPausedOld = 1;
inline constexpr int kBackupRecording = 2;
inline constexpr int kBackupIdle = 3;

// Fixed sizes of the panel's content and tools.
inline constexpr int kPanelContentWidth = 242;
inline constexpr int kToolsWidth = 241;
inline constexpr int kToolsHeight = 150;

}  // namespace live
