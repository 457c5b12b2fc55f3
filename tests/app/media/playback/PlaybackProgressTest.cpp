// The arithmetic of playback progress, without a session or a thread.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/media/playback/PlaybackConstants.h"
#include "app/media/playback/PlaybackProgress.h"
#include "tests/app/media/playback/PlaybackTestBench.h"

namespace {

using mediatest::At;

// At returns signed seconds while the progress functions take unsigned ones, so the cast is done
// once here.
uint32_t U(int hour, int minute, int second) { return static_cast<uint32_t>(At(hour, minute, second)); }

// A done value of -1 stands for the end and gives 10000 even when the total is 0, so it has to be
// recognised before the total is checked. The lower values -2 and -7 give -1. A total of 0 or less
// gives 0, and a done value past the total is capped at 1000.
TEST(PlaybackProgress, PositionPermille) {
  struct Row {
    int total, done, value;
  };
  const Row rows[] = {
      {1000, 500, 500},       {4000000, 3000000, 750},  // done x 1000 exceeds 32 bits
      {2000000000, 1999999999, 999}, {1000, -1, 10000}, {0, -1, 10000},
      {0, 10, 0},             {-5, 10, 0},              {1000, 1500, 1000},  // done past total
      {1000, -2, -1},         {1000, -7, -1},           {1000, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.total) + "/" + std::to_string(row.done));
    EXPECT_EQ(media::PositionPermille(row.total, row.done), row.value);
  }
}

TEST(PlaybackProgress, StartAndSeekPositions) {
  EXPECT_EQ(media::ByteOffsetAt(4000000, 250), 1000000);
  EXPECT_EQ(media::ByteOffsetAt(4000000, 600), 2400000);  // 2.4e9 in between
  // Size and result both lie beyond the signed 32-bit range, so the offset has to be carried in 64
  // bits.
  EXPECT_EQ(media::ByteOffsetAt(4000000000u, 1000), 4000000000LL);
  EXPECT_EQ(media::ByteOffsetAt(4000000, 0), 0);

  struct Row {
    int32_t start, end;
    int permille;
    int32_t time;
  };
  // The result is start + (end - start) x permille / 1000, rounded down. In the last row 86400 x
  // 999 / 1000 is 86313.6, so 86313 seconds are added. An empty or reversed range gives its start.
  const Row rows[] = {{1000, 2000, 250, 1250}, {1000, 2000, 0, 1000}, {1000, 2000, 1000, 2000},
                      {1000, 1999, 500, 1499},  // truncated
                      {2000, 1000, 500, 2000},  {1000, 1000, 700, 1000},
                      {1700000000, 1700086400, 999, 1700086313}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.permille);
    EXPECT_EQ(media::TimeAtPermille(row.start, row.end, row.permille), row.time);
  }
}

TEST(PlaybackProgress, FrameTimes) {
  struct Row {
    std::vector<int32_t> fields;
    bool valid;
  };
  // A real calendar date is not enough: times in 1970 or before are refused as well, along with a
  // zero month or day, 30 February and hour 25.
  const Row rows[] = {
      {{2025, 3, 14, 10, 5, 0}, true}, {{1970, 1, 1, 0, 0, 5}, false}, {{1969, 5, 5, 1, 1, 1}, false},
      {{2025, 0, 14, 10, 5, 0}, false}, {{2025, 3, 0, 10, 5, 0}, false}, {{2025, 2, 30, 1, 1, 1}, false},
      {{2025, 3, 14, 25, 0, 0}, false}, {{0, 0, 0, 0, 0, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fields[0] * 10000 + row.fields[1] * 100 + row.fields[2]);
    // The output is compared for valid rows only; what a refused time leaves in it is not laid
    // down here.
    uint32_t seconds = 7;
    EXPECT_EQ(media::FrameTimeSeconds(row.fields.data(), &seconds), row.valid);
    if (row.valid) {
      EXPECT_EQ(seconds, static_cast<uint32_t>(At(10, 5, 0)));
    }
  }
}

TEST(PlaybackProgress, FileAndTimeProgress) {
  const uint32_t start = U(10, 0, 0), end = U(10, 10, 0);
  struct Row {
    const char* name;
    int mode;
    uint32_t frame, now, lastData;
    bool reported;
    int value;
  };
  const uint32_t t5 = U(10, 5, 0);
  // The range is 600 s, so 10:05:00 is 300 / 600 = 500 permille and one second in is 1.67, cut to
  // 1. Mode 0 reports permille and 10000 for the end, mode 1 the frame time itself and the end
  // time for the end. Silence ends a playback after more than 10 s, but near the end of the range
  // after more than 6 s. A last data time of 0 also counts as the end.
  const Row rows[] = {
      {"middle", 0, t5, t5, t5, true, 500},
      {"before the start", 0, U(9, 59, 59), t5, t5, true, 0},
      {"at the start", 0, start, t5, t5, true, 0},
      {"one second in", 0, U(10, 0, 1), t5, t5, true, 1},
      {"no data 10 s", 0, t5, t5 + 10, t5, true, 500},
      {"no data 11 s", 0, t5, t5 + 11, t5, true, 10000},
      {"at the end", 0, end, end, end, true, 10000},
      {"near the end, 6 s quiet", 0, end - 3, end + 3, end - 3, true, 995},
      {"near the end, 7 s quiet", 0, end - 3, end + 4, end - 3, true, 10000},
      {"finished by the position callback", 0, t5, t5, 0, true, 10000},
      {"time: frame", 1, t5, t5, t5, true, static_cast<int>(t5)},
      {"time: before the start", 1, U(9, 59, 0), t5, t5, true, static_cast<int>(At(9, 59, 0))},
      {"time: near the end, 7 s quiet", 1, end - 2, end + 5, end - 2, true, static_cast<int>(end)},
      {"time: no data 11 s", 1, t5, t5 + 11, t5, true, static_cast<int>(end)},
      {"download by file", 2, t5, t5, t5, false, 0},
      {"download by time", 3, t5, t5, t5, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh flag for each row, since an end reported by one row would silence the next.
    bool endReported = false;
    int value = -99;
    EXPECT_EQ(media::PlaybackProgress(row.mode, row.frame, row.now, row.lastData, start, end, &endReported, &value),
              row.reported);
    if (row.reported) {
      EXPECT_EQ(value, row.value);
    }
  }
}

TEST(PlaybackProgress, TheEndIsReportedOnceAndOtherValuesAlways) {
  const uint32_t start = U(10, 0, 0), end = U(10, 10, 0), t5 = U(10, 5, 0);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    bool endReported = false;
    int value = 0;
    EXPECT_TRUE(media::PlaybackProgress(mode, t5, t5 + 11, t5, start, end, &endReported, &value));
    EXPECT_TRUE(endReported);
    // Still quiet one second later: the flag set by the first call holds the second report back.
    EXPECT_FALSE(media::PlaybackProgress(mode, t5, t5 + 12, t5, start, end, &endReported, &value));
    EXPECT_FALSE(media::PlaybackProgress(mode, end, end, end, start, end, &endReported, &value));
    // The flag is still set from the first call, yet an ordinary position gets through.
    EXPECT_TRUE(media::PlaybackProgress(mode, t5, t5, t5, start, end, &endReported, &value));
  }
}

TEST(PlaybackProgress, NoProgressWithoutARange) {
  const uint32_t t5 = U(10, 5, 0);
  struct Row {
    uint32_t start, end;
  };
  // A missing start, a missing end, an empty range and a reversed one: none may report, nor use up
  // the single end report by setting the flag.
  const Row rows[] = {{0, t5 + 10}, {t5 - 10, 0}, {t5, t5}, {t5 + 10, t5 - 10}};
  for (const Row& row : rows) {
    bool endReported = false;
    int value = 0;
    EXPECT_FALSE(media::PlaybackProgress(0, t5, t5, t5, row.start, row.end, &endReported, &value));
    EXPECT_FALSE(endReported);
  }
}

TEST(PlaybackProgress, TheLoopWaitsJustPastTheNextSecond) {
  const int64_t margin = media::kSecondMarginMs;
  struct Row {
    int64_t nowMs, wait;
  };
  // The wait is the rest of the current second plus the margin: at ...700500 that is 500 ms. For
  // -1 a plain C++ remainder would be -1 and give 1001, so the remainder has to be taken towards
  // the lower multiple.
  const Row rows[] = {
      {1741946700000, 1000 + margin},  // on the tick: the whole next second
      {1741946700001, 999 + margin},   {1741946700999, 1 + margin},
      {1741946700500, 500 + margin},   {0, 1000 + margin},
      {-1, 1 + margin},  // before 1970 the second still ends at the next multiple of 1000
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.nowMs));
    EXPECT_EQ(media::MsPastNextSecond(row.nowMs), row.wait);
  }
}

TEST(PlaybackProgress, StallOfADownload) {
  using media::StallVerdict;
  struct Row {
    const char* name;
    uint32_t now, lastData, total, done;
    int lastPermille;
    StallVerdict verdict;
  };
  // Silence counts from 30 s on. Being near the end then turns a stall into a finish, judged by
  // done / total or by the last reported permille: 100 of 1000 with a last report of 950 is
  // finished. 3900000000 of 4000000000 is 975 permille. Without a last data time or a total there
  // is no verdict.
  const Row rows[] = {
      {"30 s at 950", 1030, 1000, 4000000, 3800000, 950, StallVerdict::kFinished},
      {"30 s at 500", 1030, 1000, 4000000, 2000000, 500, StallVerdict::kStalled},
      {"30 s at 900", 1030, 1000, 1000, 900, 900, StallVerdict::kStalled},
      {"29 s", 1029, 1000, 1000, 500, 500, StallVerdict::kNone},
      {"no data yet", 1030, 0, 1000, 500, 500, StallVerdict::kNone},
      {"no total", 1030, 1000, 0, 0, 0, StallVerdict::kNone},
      {"last report near the end", 1100, 1000, 1000, 100, 950, StallVerdict::kFinished},
      {"done x 1000 past 32 bits", 1100, 1000, 4000000000u, 3900000000u, 0, StallVerdict::kFinished},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(media::CheckStall(row.now, row.lastData, row.total, row.done, row.lastPermille), row.verdict);
  }
}

}  // namespace
