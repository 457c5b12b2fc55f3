// Re-packing of the stream library's frame records and the frame-rate estimator.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SDK/Elvaro/ElvaroStream.h"
#include "SDK/Elvaro/FrameRateEstimator.h"
#include "SDK/include/StreamFrame.h"

namespace {

struct Delivery {
  int handle;
  int dataType;
  std::vector<uint8_t> bytes;
};

int Collect(int handle, int dataType, const void* buffer, int length, void* user) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  static_cast<std::vector<Delivery>*>(user)->push_back(Delivery{handle, dataType, {p, p + length}});
  return 0;
}

YNC_FRAME_RECORD Frame(const std::vector<uint8_t>& payload, bool key, uint32_t timestamp) {
  YNC_FRAME_RECORD f{};
  f.data = payload.data();
  f.length = static_cast<int32_t>(payload.size());
  f.width = 1280;
  f.height = 720;
  f.year = 2015;
  f.month = 3;
  f.day = 4;
  f.hour = 5;
  f.minute = 6;
  f.microseconds = 7500000;  // 07.5 s
  f.timestamp = timestamp;
  f.keyFrame = key ? 1 : 0;
  return f;
}

TEST(ElvaroFrameRateEstimator, RecomputesEveryTenIntervals) {
  struct Row {
    const char* what;
    uint32_t first;
    uint32_t step;
    int frames;
    int rate;
  } rows[] = {
      {"3,600 ticks give 25 after the eleventh frame", 1000, 3600, 11, 25},
      {"9,000 ticks give 10 after the eleventh frame", 1000, 9000, 11, 10},
      {"ten frames are not enough", 1000, 9000, 10, 25},
      {"1,000 ticks give 90, outside the range: unchanged", 1000, 1000, 11, 25},
      {"a wrapping clock still measures its interval", 0xFFFF0000u, 9000, 11, 10},
      {"25.503 fps rounds up", 1000, 3529, 11, 26},
      {"25.496 fps rounds down", 1000, 3530, 11, 25},
      {"3 fps is inside the range", 1000, 30000, 11, 3},
      {"a second window measures again", 1000, 9000, 21, 10},
  };
  for (const Row& row : rows) {
    elvaro::CFrameRateEstimator estimator;
    for (int i = 0; i < row.frames; ++i) estimator.OnFrame(row.first + static_cast<uint32_t>(i) * row.step);
    EXPECT_EQ(estimator.Rate(), row.rate) << row.what;
  }
}

TEST(ElvaroFrameRateEstimator, TimestampZeroOrUnchangedLeavesTheWindowOpen) {
  struct Row {
    const char* what;
    uint32_t eleventh;  // timestamp of the eleventh frame
  } rows[] = {
      {"timestamp 0", 0},
      {"same timestamp as the window start", 1000},
  };
  for (const Row& row : rows) {
    elvaro::CFrameRateEstimator estimator;
    for (int i = 0; i < 10; ++i) estimator.OnFrame(1000 + static_cast<uint32_t>(i) * 9000);
    estimator.OnFrame(row.eleventh);
    EXPECT_EQ(estimator.Rate(), 25) << row.what;
    // The twelfth frame closes the window: 11 intervals over 99,000 ticks.
    estimator.OnFrame(1000 + 11 * 9000);
    EXPECT_EQ(estimator.Rate(), 10) << row.what;
  }
}

TEST(ElvaroStream, NothingBeforeTheFirstKeyFrameThenTwoCallsPerFrame) {
  std::vector<Delivery> seen;
  CElvaroStream stream(42, 7, &Collect, &seen);
  const std::vector<uint8_t> payload = {0, 0, 0, 1, 0x65, 0xAA, 0xBB};
  stream.OnVideoFrame(Frame(payload, false, 100));
  stream.OnVideoFrame(Frame(payload, false, 3700));
  EXPECT_TRUE(seen.empty()) << "other frames before the first key frame are dropped";

  stream.OnVideoFrame(Frame(payload, true, 7300));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].handle, 42);
  EXPECT_EQ(seen[0].dataType, 1);
  const std::vector<uint8_t> header = {0x00, 0x00, 0x01, 0xFD, 0x02, 0x19, 0xA0, 0x5A,
                                       0x87, 0x51, 0xC8, 0x3C, 0x07, 0x00, 0x00, 0x00};
  EXPECT_EQ(seen[0].bytes, header);
  EXPECT_EQ(seen[1].dataType, 3);
  EXPECT_EQ(seen[1].bytes, payload);

  stream.OnVideoFrame(Frame(payload, false, 10900));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].dataType, 3);
  EXPECT_EQ(seen[2].bytes, (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xFC, 0x07, 0x00, 0x00, 0x00}));
  EXPECT_EQ(seen[3].dataType, 3);
  EXPECT_EQ(seen[3].bytes, payload);
}

TEST(ElvaroStream, KeyFrameCarriesTheEstimatedRateAndTruncatedSizes) {
  std::vector<Delivery> seen;
  CElvaroStream stream(1, 1, &Collect, &seen);
  const std::vector<uint8_t> payload(32, 0x11);
  // Ten intervals of 9,000 ticks (10 fps), then a key frame.
  for (int i = 0; i < 11; ++i) stream.OnVideoFrame(Frame(payload, i == 0, 1000 + i * 9000u));
  YNC_FRAME_RECORD big = Frame(payload, true, 1000 + 11 * 9000u);
  big.width = 2560;
  big.height = 1440;
  seen.clear();
  stream.OnVideoFrame(big);
  ASSERT_EQ(seen.size(), 2u);
  kdframe::FrameHeader h;
  ASSERT_EQ(kdframe::ParseFrameHeader(seen[0].bytes.data(), seen[0].bytes.size(), &h), kdframe::ParseResult::kOk);
  EXPECT_EQ(h.key.frameRate, 10);
  EXPECT_EQ(seen[0].bytes[4], 0x02) << "sizes above 2047 are cut, not carried in byte 4";
  EXPECT_EQ(seen[0].bytes[6], (2560 / 8) & 0xFF);
  EXPECT_EQ(seen[0].bytes[7], (1440 / 8) & 0xFF);
  EXPECT_EQ(h.payloadLength, 32u);
}

}  // namespace
