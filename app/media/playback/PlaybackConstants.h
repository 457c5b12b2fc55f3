#pragma once
// Numbers of a playback or download session that code and tests share.
#include <cstdint>

namespace media {

// Session modes.
constexpr int kModePlayFile = 0;
constexpr int kModePlayTime = 1;
constexpr int kModeDownloadFile = 2;
constexpr int kModeDownloadTime = 3;

// Listener events: progress (value below) and a download that stalled away from its end.
constexpr int kEventProgress = 3;
constexpr int kEventDownloadStalled = 7;

// Per-mille of a file; the value that means finished.
constexpr int kPermilleWhole = 1000;
constexpr int kProgressFinished = 10000;
// A download without data this long is finished when above kNearEndPermille, else stalled.
constexpr uint32_t kStallSeconds = 30;
constexpr int kNearEndPermille = 900;
// A playback within kEndMarginSeconds of its end without data for more than kEndQuietSeconds,
// or without data for more than kNoDataSeconds anywhere, has ended.
constexpr uint32_t kEndMarginSeconds = 3;
constexpr uint32_t kEndQuietSeconds = 6;
constexpr uint32_t kNoDataSeconds = 10;
// The progress thread reports at most once per kReportSeconds. Its checks depend on the time in
// whole seconds, so between reports it waits for the next second, plus kSecondMarginMs because
// the seconds clock may tick a few milliseconds after the finer one.
constexpr int64_t kReportSeconds = 1;
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kSecondMarginMs = 20;

// The player's frame-time query: six ints (year, month, day, hour, minute, second).
constexpr int kQueryFrameTime = 1;
constexpr int kFrameTimeFields = 6;
// Frame times of this year or earlier are no time.
constexpr int kEpochYear = 1970;

// A download's local name reaches the adapter in a 256-byte buffer of the device code page.
constexpr int kDownloadNameBytes = 256;
// The seek argument that leaves the time (or the offset) to the other argument.
constexpr int kSeekUnused = -1;
// The picture the playback page downloads, opened after the download stops when asked for.
inline constexpr const char* kFetchedPictureName = "tmp.jpg";

}  // namespace media
