#pragma once
// The numbers of the alarm dialog, the notice bar and the alarm video pop-up, shared with tests.
#include <Qt>

namespace alarms {

// Notice kinds: the alarm types 0-7, and the operator event that is logged.
inline constexpr int kAlarmSensor = 0;
inline constexpr int kMotion = 1;
inline constexpr int kShelter = 2;
inline constexpr int kVideoLost = 3;
inline constexpr int kDiskFull = 4;
inline constexpr int kDiskError = 5;
inline constexpr int kSoundDetect = 6;
inline constexpr int kDisconnect = 7;
inline constexpr int kAlarmTypeCount = 8;
inline constexpr int kLoggedOperation = 10;

// Views of the information dialog (its view buttons' ids).
inline constexpr int kViewMotion = 0;
inline constexpr int kViewSensor = 1;
inline constexpr int kViewVideoLost = 2;
inline constexpr int kViewOther = 3;
inline constexpr int kViewOperations = 4;
inline constexpr int kViewSearch = 5;

// The cell role that carries a row's notice id.
inline constexpr int kNoticeIdRole = Qt::UserRole + 1;

// The dialog's lists are trimmed once they hold this many entries, by this many.
inline constexpr int kListBound = 500;
inline constexpr int kTrimCount = 250;
// The live table never holds more rows than a rebuild could give.
inline constexpr int kMaxTableRows = 500;
inline constexpr int kDialogWidth = 660;
inline constexpr int kDialogHeight = 350;
inline constexpr int kTimeColumnWidth = 150;
inline constexpr int kRowHeight = 21;

// The log writer retries a busy database this often, this long apart, before it gives a batch up.
inline constexpr int kLogWriteAttempts = 250;
inline constexpr int kLogRetryMs = 20;

// The log search shows its matches in pages of this many rows, newest first.
inline constexpr int kSearchLimit = 200;

// The notice bar keeps this many notices, each in the rotation while younger than this.
inline constexpr int kNoticeSlots = 5;
inline constexpr int kNoticeMaxAgeSeconds = 120;
inline constexpr int kNoticeTextSize = 256;

// The alarm video pop-up: nine windows, a close pass every second.
inline constexpr int kAlarmWindows = 9;
inline constexpr int kAlarmWindowType = 1;  // the grid's window type, and the relay's kind
inline constexpr int kAlarmWindowKind = 2;  // the window record's open mode
inline constexpr int kCloseTimerMs = 1000;
inline constexpr int kPopupWidth = 768;
inline constexpr int kPopupHeight = 576;
inline constexpr int kPresetSubType = 11;
inline constexpr int kMainStream = 1;
inline constexpr int kSubStream = 2;
inline constexpr int kCloudAddressKind = 3;
inline constexpr int kRecycleRequest = 1;
inline constexpr int kOpenDefaultReason = 11;

}  // namespace alarms

namespace linkage {

// The stay time of a linked camera in its alarm window, in seconds, and the editor's first value.
inline constexpr int kStayMin = 10;
inline constexpr int kStayMax = 43200;
inline constexpr const char* kDefaultStay = "20";
// Presets 1-256 follow the "none" entry, so an entry's index is its preset number.
inline constexpr int kPresetCount = 256;
// The post-alarm recording times offered, in seconds, and the value shown without a rule.
inline constexpr int kTimeAfterValues[] = {20, 40, 60, 80, 100, 120};
inline constexpr int kDefaultTimeAfter = 20;
inline constexpr const char* kTimeBeforeValue = "0";
// The policy table: its columns, their widths, and the role its cells carry ids under.
inline constexpr int kColumnDevice = 0;
inline constexpr int kColumnChannel = 1;
inline constexpr int kColumnWindow = 2;
inline constexpr int kColumnStay = 3;
inline constexpr int kColumnPreset = 4;
inline constexpr int kColumnWall = 5;
inline constexpr int kColumnDelete = 6;
inline constexpr int kColumnCount = 7;
inline constexpr int kColumnWidths[] = {130, 70, 70, 80, 70, 130};
inline constexpr int kCellIdRole = 5;
inline constexpr int kRowHeight = 25;
// The item role the source list keeps an entry's source under.
inline constexpr int kSourceRole = Qt::UserRole + 7;
// The device types whose device node stands for their one camera.
inline constexpr int kIpCameraTypes[] = {2, 3};
// The backup program's restart request.
inline constexpr int kBackupRestart = 4;

}  // namespace linkage
