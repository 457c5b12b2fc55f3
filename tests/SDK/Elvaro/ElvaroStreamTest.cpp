// Re-packing of the stream library's frame records: the first key frame, two calls per frame and
// the rate the stream's timestamps give.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SDK/Elvaro/ElvaroStream.h"
#include "SDK/include/StreamFrame.h"

namespace {

// The bytes are copied, so they can be compared after the callback has returned.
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

// The record only points into payload and copies nothing, so the vector must stay alive until
// OnVideoFrame has used the record.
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

TEST(ElvaroStream, NothingBeforeTheFirstKeyFrameThenTwoCallsPerFrame) {
  std::vector<Delivery> seen;
  CElvaroStream stream(42, &Collect, &seen);
  const std::vector<uint8_t> payload = {0, 0, 0, 1, 0x65, 0xAA, 0xBB};
  // The timestamps in this test are 3600 ticks apart, which is 25 fps at 90 kHz and agrees with
  // the starting rate in the header.
  stream.OnVideoFrame(Frame(payload, false, 100));
  stream.OnVideoFrame(Frame(payload, false, 3700));
  EXPECT_TRUE(seen.empty()) << "other frames before the first key frame are dropped";

  stream.OnVideoFrame(Frame(payload, true, 7300));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].handle, 42);
  EXPECT_EQ(seen[0].dataType, 1);
  // The third group of four is the time, low byte first: 0x3CC85187 for 2015-03-04 05:06:07, the
  // half second being dropped. The last four bytes are the payload length, 7.
  const std::vector<uint8_t> header = {0x00, 0x00, 0x01, 0xFD, 0x02, 0x19, 0xA0, 0x5A,
                                       0x87, 0x51, 0xC8, 0x3C, 0x07, 0x00, 0x00, 0x00};
  EXPECT_EQ(seen[0].bytes, header);
  EXPECT_EQ(seen[1].dataType, 3);
  EXPECT_EQ(seen[1].bytes, payload);

  stream.OnVideoFrame(Frame(payload, false, 10900));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].dataType, 3);
  // A frame that is not a key frame gets a short header of 8 bytes: a marker ending in 0xFC and
  // the length, without size, rate or time.
  EXPECT_EQ(seen[2].bytes, (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xFC, 0x07, 0x00, 0x00, 0x00}));
  EXPECT_EQ(seen[3].dataType, 3);
  EXPECT_EQ(seen[3].bytes, payload);
}

TEST(ElvaroStream, KeyFrameCarriesTheEstimatedRateAndTruncatedSizes) {
  std::vector<Delivery> seen;
  CElvaroStream stream(1, &Collect, &seen);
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
  // 2560 / 8 = 320 = 0x140 keeps only 0x40, which reads back as 512 pixels. 1440 / 8 = 180 still
  // fits into the byte.
  EXPECT_EQ(seen[0].bytes[6], (2560 / 8) & 0xFF);
  EXPECT_EQ(seen[0].bytes[7], (1440 / 8) & 0xFF);
  EXPECT_EQ(h.payloadLength, 32u);
}

}  // namespace
