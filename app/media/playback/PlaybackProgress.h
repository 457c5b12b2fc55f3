#pragma once
// The arithmetic of a playback session's progress, apart from its threads: per-mille of a
// position callback, start and seek positions, the frame-time progress with its end rules and
// the stall check of downloads. Times are seconds since 1970, compared unsigned.
#include <cstdint>

namespace media {

// The value a position callback reports: kProgressFinished for done -1, else done x 1000 /
// total (64-bit, at most 1000), 0 for a total of 0 or less. Done -2 is not a position: -1.
int PositionPermille(int total, int done);

// The byte offset at `permille` of a file of `fileSize` bytes, in 64-bit arithmetic.
int64_t ByteOffsetAt(uint32_t fileSize, int permille);
// The time at `permille` of [start, end]; start when end is not after start.
int32_t TimeAtPermille(int32_t start, int32_t end, int permille);

// A frame time from the player's six fields, read as local time; false when the year is 1970
// or earlier, the month or day is 0, or the date does not exist.
bool FrameTimeSeconds(const int32_t fields[6], uint32_t* seconds);

// The progress of a playback at frame time `frameTime`: for mode kModePlayFile the per-mille of
// the range (kProgressFinished at its end), for kModePlayTime the frame time (the range end at
// its end). True when `value` is to be reported: an end value only while `endReported` is clear,
// which it then sets. False for other modes and an empty range.
bool PlaybackProgress(int mode, uint32_t frameTime, uint32_t now, uint32_t lastDataTime, uint32_t rangeStart,
                      uint32_t rangeEnd, bool* endReported, int* value);

// The progress loop's wait at `nowMs` (milliseconds since 1970): until kSecondMarginMs past the
// next whole second, the earliest time its checks can come out differently.
int64_t MsPastNextSecond(int64_t nowMs);

enum class StallVerdict { kNone, kFinished, kStalled };
// A download without data for kStallSeconds: finished near its end, else stalled.
StallVerdict CheckStall(uint32_t now, uint32_t lastDataTime, uint32_t total, uint32_t done, int lastPermille);

}  // namespace media
