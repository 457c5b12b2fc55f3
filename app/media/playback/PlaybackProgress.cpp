/*
 * Pure calculations behind the progress reports: they turn byte counts, frame times and data times
 * into per-mille values, seek positions, end decisions and waits. Nothing is kept between calls;
 * the caller passes in the clock and the end flag. Products are formed in 64 bits before dividing,
 * since a size or time span times 1000 can exceed 32 bits.
 */
#include "app/media/playback/PlaybackProgress.h"

#include <QDateTime>

#include "SDK/include/AdapterInterface.h"
#include "app/media/playback/PlaybackConstants.h"

namespace media {

// The finish marker is tested before the negative check, which would otherwise reject it. 300 of
// 1200 gives 250; done equal to total gives 1000, which is not yet kProgressFinished.
int PositionPermille(int total, int done) {
  if (done == kQelvPosFinished) return kProgressFinished;
  if (done < 0) return -1;
  if (total <= 0) return 0;
  const int64_t permille = int64_t{done} * kPermilleWhole / total;
  return permille > kPermilleWhole ? kPermilleWhole : static_cast<int>(permille);
}

int64_t ByteOffsetAt(uint32_t fileSize, int permille) { return int64_t{fileSize} * permille / kPermilleWhole; }

int32_t TimeAtPermille(int32_t start, int32_t end, int permille) {
  if (end <= start) return start;
  return static_cast<int32_t>(start + (int64_t{end} - start) * permille / kPermilleWhole);
}

bool FrameTimeSeconds(const int32_t fields[6], uint32_t* seconds) {
  if (fields[0] <= kEpochYear || fields[1] == 0 || fields[2] == 0) return false;
  const QDate date(fields[0], fields[1], fields[2]);
  const QTime time(fields[3], fields[4], fields[5]);
  if (!date.isValid() || !time.isValid()) return false;
  *seconds = static_cast<uint32_t>(QDateTime(date, time).toSecsSinceEpoch());
  return true;
}

bool PlaybackProgress(int mode, uint32_t frameTime, uint32_t now, uint32_t lastDataTime, uint32_t rangeStart,
                      uint32_t rangeEnd, bool* endReported, int* value) {
  if (mode != kModePlayFile && mode != kModePlayTime) return false;
  if (rangeStart == 0 || rangeEnd == 0 || rangeEnd <= rangeStart) return false;
  // With a range end of 2000, a frame time of 1997 and 7 quiet seconds is an end, while 6 seconds
  // is not. More than 10 quiet seconds is an end at any frame time, except that file mode still
  // reports 0 at or before the range start.
  const uint32_t quiet = now - lastDataTime;
  const bool ended =
      (frameTime + kEndMarginSeconds >= rangeEnd && quiet > kEndQuietSeconds) || quiet > kNoDataSeconds;
  int result = 0;
  bool atEnd = false;
  if (mode == kModePlayFile) {
    if (frameTime <= rangeStart) {
      result = 0;
    } else if (frameTime >= rangeEnd) {
      atEnd = true;
    } else {
      result = static_cast<int>(uint64_t{frameTime - rangeStart} * kPermilleWhole / (rangeEnd - rangeStart));
      atEnd = ended;
    }
    if (atEnd) result = kProgressFinished;
  } else {
    atEnd = ended || frameTime == rangeEnd;
    result = static_cast<int>(atEnd ? rangeEnd : frameTime);
  }
  if (atEnd) {
    if (*endReported) return false;
    *endReported = true;
  }
  *value = result;
  return true;
}

// At 12345 ms the wait is 655 + 20 = 675 ms; exactly on a second it is 1020 ms. The second modulo
// keeps the remainder non-negative for times before 1970.
int64_t MsPastNextSecond(int64_t nowMs) {
  const int64_t intoSecond = ((nowMs % kMsPerSecond) + kMsPerSecond) % kMsPerSecond;
  return kMsPerSecond - intoSecond + kSecondMarginMs;
}

// A data time of 0 means no data yet or already finished, so there is no verdict. Exactly 900 per
// mille is still stalled, 901 is finished.
StallVerdict CheckStall(uint32_t now, uint32_t lastDataTime, uint32_t total, uint32_t done, int lastPermille) {
  if (lastDataTime == 0 || total == 0 || now - lastDataTime < kStallSeconds) return StallVerdict::kNone;
  const uint64_t permille = uint64_t{done} * kPermilleWhole / total;
  if (lastPermille > kNearEndPermille || permille > kNearEndPermille) return StallVerdict::kFinished;
  return StallVerdict::kStalled;
}

}  // namespace media
