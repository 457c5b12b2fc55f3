#pragma once
// Numbers the playback window, its search panels, result list and download list fix. Code and
// tests use the same names.
#include "app/core/records/ProtocolIds.h"

namespace playback {

// The playback grid: nine cells, the window records 73-81.
inline constexpr int kCellCount = 9;
// At most this many channels are ticked in the device search tree; the oldest tick goes first.
inline constexpr int kMaxSelectedChannels = 9;
// Entries a device or local query asks for.
inline constexpr int kMaxQueryCount = 320;
// A chain of picture queries sends this type whatever the type box says.
inline constexpr int kChainPictureType = 9;
// Picture searches add this to the record type code.
inline constexpr int kPictureTypeOffset = 10;
// Record type codes of searches.
inline constexpr int kTypeAll = 0;
inline constexpr int kTypeAlarm = 1;
inline constexpr int kTypeMotion = 2;
inline constexpr int kTypeNormal = 3;
inline constexpr int kTypeManual = 4;

// Search tree item data roles (column 0) and node kinds.
inline constexpr int kRoleId = 33;
inline constexpr int kRoleDevice = 34;
inline constexpr int kRoleKind = 35;
inline constexpr int kNodeGroup = 0;
inline constexpr int kNodeDevice = 1;
inline constexpr int kNodeChannel = 2;
// The column of a channel's check mark in the device search tree.
inline constexpr int kMarkColumn = 1;
// Tree icon kinds.
inline constexpr int kIconArea = 0;
inline constexpr int kIconDevice = 1;
inline constexpr int kIconCamera = 2;

// Download list row roles.
inline constexpr int kRowRoleTask = 33;
inline constexpr int kRowRoleStatus = 34;

// Download task statuses.
inline constexpr int kTaskWaiting = 0;
inline constexpr int kTaskDownloading = 1;
inline constexpr int kTaskStopped = 2;
inline constexpr int kTaskFinished = 3;
inline constexpr int kTaskFailed = 4;

// Notification 7's event kinds, session modes and positions are the session's own
// (app/media/playback/PlaybackConstants.h), as is the name of the picture fetched to be viewed.
// Progress of a by-file playback stays hidden this many seconds after a seek.
inline constexpr int kSeekQuietSeconds = 2;

// Positions are per mille.
inline constexpr int kPositionPerMille = 1000;

// Speed codes.
inline constexpr int kSpeedNormal = 1024;

// The download list and the local panel tick once a second.
inline constexpr int kTickMs = 1000;

// Names: the bus carries a path in a 256-byte text block with its terminator.
inline constexpr int kMaxPathBytes = 255;
// The local-file filter of the open button.
inline constexpr const char* kLocalFileFilter = "records (*.dav *.h264 *.264 *.avi)";
// Devices of this protocol id write their downloads as raw H.264 whatever the setting says.
inline constexpr int kRawOnlyProtocol = protocol::kHik;
// Downloads by time exist only for devices of this protocol id.
inline constexpr int kTimeDownloadProtocol = protocol::kRq;

// Snapshot and clip kinds of MakeCaptureFileName.
inline constexpr int kCaptureSnapshot = 1;
inline constexpr int kCaptureClip = 2;

// Skin of the search result list's splitter header.
inline constexpr int kHeaderExtraWidth = 92;

}  // namespace playback
