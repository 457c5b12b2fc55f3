/*
 * Exercises the media a simulated device produces: G.711 codes, an H.264 loop and rendered
 * pictures. LookOf builds the PictureSpec that the loop and picture tests hand on. The encoded
 * loop is fed to a separate H.264 decoder, so it is judged by what a viewer would see as well as
 * by its own frame list.
 */
#include <gtest/gtest.h>

#include "SDK/include/G711.h"
#include "sim/devsim/media/G711.h"
#include "sim/devsim/media/Picture.h"
#include "sim/devsim/media/VideoLoop.h"
#include "tests/sim/support/H264Decoder.h"

namespace devsim {
namespace {

TEST(G711, CompandsKnownSamples) {
  // In u-law 16 and -16 give 0xFD and 0x7D, which differ just in the top bit, the sign. A-law
  // gives 0xD4 and 0x55, so its negative codes are not a plain mirror of the positive ones.
  struct Row {
    int16_t sample;
    uint8_t alaw;
    uint8_t ulaw;
  } rows[] = {{0, 0xD5, 0xFF}, {32767, 0xAA, 0x80}, {-32768, 0x2A, 0x00}, {16, 0xD4, 0xFD}, {-16, 0x55, 0x7D}};
  for (const Row& row : rows) {
    EXPECT_EQ(g711::LinearToAlaw(row.sample), row.alaw) << row.sample;
    EXPECT_EQ(g711::LinearToUlaw(row.sample), row.ulaw) << row.sample;
  }
  EXPECT_EQ(ToneSecond(440, true).size(), 8000u);
}

PictureSpec LookOf(const std::string& caption, int w = 64, int h = 48) {
  PictureSpec s;
  s.caption = caption;
  s.width = w;
  s.height = h;
  return s;
}

// A loop starts with an IDR, has one per second, decodes cleanly at its size.
TEST(VideoLoop, EncodesADecodableLoopWithKeyFramesEverySecond) {
  std::string error;
  // The odd size 65x49 must come out as 64x48, rounded down to even numbers.
  const auto loop = EncodeLoop(LookOf("CAM 1", 65, 49), 5, &error);
  ASSERT_TRUE(loop) << error;
  EXPECT_EQ(loop->width, 64);
  EXPECT_EQ(loop->height, 48);
  ASSERT_EQ(loop->frames.size(), static_cast<size_t>(5 * kLoopSeconds));
  simtest::H264Decoder decoder;
  for (size_t i = 0; i < loop->frames.size(); ++i) {
    EXPECT_EQ(loop->frames[i].key, i % 5 == 0) << i;
    decoder.decode(loop->frames[i].data.data(), loop->frames[i].data.size());
  }
  // Ten pictures at 5 frames a second means the loop lasts two seconds, with keys at frames 0 and
  // 5.
  EXPECT_EQ(decoder.pictures(), 10);
  EXPECT_EQ(decoder.errors(), 0);
  EXPECT_EQ(decoder.width(), 64);
  EXPECT_EQ(decoder.height(), 48);
  // Every key frame carries SPS and PPS, so a viewer may start there.
  simtest::H264Decoder late;
  late.decode(loop->frames[5].data.data(), loop->frames[5].data.size());
  EXPECT_EQ(late.pictures(), 1);

  EXPECT_EQ(loop->keyAtOrBefore(7), 5u);
  EXPECT_EQ(loop->keyAtOrBefore(4), 0u);
  const uint64_t n = loop->frames.size();
  EXPECT_EQ(loop->bytesOf(n, 0, 0), loop->loopBytes);
  EXPECT_EQ(loop->bytesOf(n + 1, 0, 0), loop->loopBytes + loop->frames[0].data.size());
  // The second argument is an overhead per key frame, the third one per other frame. One pass has
  // 2 keys and 8 others, so it adds 2 * 16 + 8 * 8 = 96 bytes, and two passes double the whole.
  EXPECT_EQ(loop->bytesOf(2 * n, 16, 8), 2 * (loop->loopBytes + 2 * 16 + 8 * 8));
}

TEST(VideoLoop, RefusesSizesAndRatesOutOfRange) {
  // One row is too small at 8x8; the others step just outside the rates at 0 and 61.
  for (const auto& row : {std::make_pair(LookOf("X", 8, 8), 25), std::make_pair(LookOf("X"), 0),
                          std::make_pair(LookOf("X"), 61)}) {
    std::string error;
    EXPECT_FALSE(EncodeLoop(row.first, row.second, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Picture, CaptionAndPtzChangeThePicture) {
  YuvImage a, b, c;
  RenderPicture(LookOf("DEV CH1", 160, 120), 0, 10, &a);
  RenderPicture(LookOf("DEV CH2", 160, 120), 0, 10, &b);
  PictureSpec panned = LookOf("DEV CH1", 160, 120);
  panned.pan = 10;
  RenderPicture(panned, 0, 10, &c);
  EXPECT_NE(a.y, b.y);
  EXPECT_NE(a.y, c.y);
  // A caption wider than a small picture is cut at the edge.
  YuvImage tiny;
  RenderPicture(LookOf("A VERY LONG DEVICE NAME CH16", 32, 32), 3, 10, &tiny);
  EXPECT_EQ(tiny.y.size(), 32u * 32u);
  YuvImage later;
  RenderPicture(LookOf("DEV CH1", 160, 120), 5, 10, &later);
  EXPECT_NE(a.y, later.y) << "the picture moves during the loop";
  std::string error;
  const std::vector<uint8_t> jpeg = EncodeJpeg(LookOf("DEV", 160, 120), &error);
  ASSERT_GE(jpeg.size(), 2u) << error;
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
}

}  // namespace
}  // namespace devsim
