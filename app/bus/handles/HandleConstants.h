#pragma once
// Numbers the GUI-side handles of the bus fix: open modes, play states, icon states, alarm types,
// PTZ command numbers, volume and speed steps. Code and tests use the same names.
#include <cstdint>

namespace handles {

// Open modes of a live or alarm-video window.
inline constexpr int kOpenByUser = 1;
inline constexpr int kOpenAlarmVideo = 2;
inline constexpr int kOpenByTour = 3;

// Play states of a window record.
inline constexpr int kWndIdle = 0;
inline constexpr int kWndLive = 1;
inline constexpr int kWndDevicePlayback = 2;
inline constexpr int kWndLocalPlayback = 3;

// Decode port of playback window n: n + 64.
inline constexpr int kPlaybackPortBase = 64;

// Playback speeds: normal, and the slowest and fastest step.
inline constexpr int kSlowestSpeed = 128;
inline constexpr int kFastestSpeed = 8192;

// Window kinds of the relay calls.
inline constexpr int kLiveKind = 0;
inline constexpr int kAlarmKind = 1;

// Tree icon states.
inline constexpr int kIconOnline = 0;
inline constexpr int kIconIdle = 1;
inline constexpr int kIconPlaying = 2;
inline constexpr int kIconRecording = 3;

// Device types shown as one node in the tree.
inline constexpr int kSingleNodeTypeA = 2;
inline constexpr int kSingleNodeTypeB = 3;

// The live grid's normal mouse mode, set before every open.
inline constexpr int kNormalMouseFunction = 0;

// Manual recordings need this many MiB free; the recorder's index keeps files above 1 KiB.
inline constexpr unsigned long long kRecordMinimumMiB = 1;
inline constexpr long long kRecordKeepMinBytes = 1024;
inline constexpr int kManualRecordType = 4;
inline constexpr int kManualSnapshotReason = 14;
inline constexpr int kSnapshotIndexType = 11;

// Start and stop results of the record operations.
inline constexpr int kRecordOk = 0;
inline constexpr int kRecordNoPath = -1;
inline constexpr int kRecordNoSpace = -2;

// Reasons of notification 10.
inline constexpr int kRecordStopped = 0;
inline constexpr int kRecordRotated = 1;
inline constexpr int kRecordDiskFull = 2;
inline constexpr int kRecordReleased = 3;

// Capture reasons indexed as record type 11.
inline constexpr int kCaptureReasonA = 15;
inline constexpr int kCaptureReasonB = 16;

// Alarm types of notification 2.
inline constexpr int kAlarmSensor = 0;
inline constexpr int kAlarmDiskFull = 4;
inline constexpr int kAlarmDiskError = 5;
inline constexpr int kAlarmDisconnect = 7;

// Sub-type of a notification 5 that the main window files as an operation-log line.
inline constexpr int kOperationLogLine = 10;

// Results of a 202 reply that resume a parked open.
inline constexpr int kLoginNow = 0;
inline constexpr int kLoginAlready = 1;

// The 206 after a lost connection.
inline constexpr int kReconnectLogout = 15;

// Stream-type result: the stream is already open for this open mode.
inline constexpr int kStreamTypeOpen = -14;

// The alarm handle's idle pause and thread priority (inherit).
inline constexpr unsigned long kAlarmIdleMs = 10;
inline constexpr int kInheritPriority = 7;

// The tour runner's pass interval and the dwell of a window that shows nothing.
inline constexpr unsigned long kTourPassMs = 1000;
inline constexpr uint32_t kTourEmptyDwell = 10;

// Settings keys read by the handles.
inline constexpr const char* kAcceptAllKey = "Alarm/AcceptAll";
inline constexpr const char* kPopDialogKey = "Alarm/PopDialog";
inline constexpr const char* kPopEmapKey = "Alarm/PopEmap";

}  // namespace handles
