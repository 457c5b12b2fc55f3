// The simulator's live picture loop (real x264 output with captions and motion), framed as the
// adapters deliver it: random chunking gives the same pictures as whole-frame input.
#include <gtest/gtest.h>

#include <random>

#include "SDK/include/StreamFrame.h"
#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "sim/devsim/media/VideoLoop.h"
#include "tests/player/support/PictureCollector.h"

using playtest::PictureCollector;

namespace {

// Both members hold the same bytes in the same order, so a picture that differs between the two
// deliveries can come only from where the input was cut.
struct Delivery {
  std::vector<std::vector<uint8_t>> calls;  // one entry per data callback
  std::vector<uint8_t> all;                 // everything, back to back
};

// Header and payload as two callbacks per frame, the way the re-packing adapters deliver.
Delivery TwoCallDelivery(const devsim::VideoLoop& loop) {
  Delivery d;
  // One time word serves every key frame of the loop, so each of them sets the port's clock back
  // to 08:15:02.
  const uint32_t time = kdframe::PackFrameTime({2024, 1, 31, 8, 15, 2});
  for (const devsim::EncodedFrame& f : loop.frames) {
    std::vector<uint8_t> header(f.key ? kdframe::kKeyFrameHeaderSize : kdframe::kOtherFrameHeaderSize);
    if (f.key) {
      kdframe::KeyFrameInfo info;
      info.width = loop.width;
      info.height = loop.height;
      info.frameRate = loop.fps;
      info.time = time;
      info.payloadLength = static_cast<uint32_t>(f.data.size());
      kdframe::WriteKeyFrameHeader(header.data(), info, kdframe::SizeStyle::kTruncated);
    } else {
      kdframe::WriteOtherFrameHeader(header.data(), static_cast<uint32_t>(f.data.size()));
    }
    d.calls.push_back(header);
    d.calls.push_back(f.data);
    // Joining header and payload here lets the random chunks later start or end in the middle of
    // either.
    d.all.insert(d.all.end(), header.begin(), header.end());
    d.all.insert(d.all.end(), f.data.begin(), f.data.end());
  }
  return d;
}

TEST(DevsimStream, RandomChunksShowTheSamePicturesAsWholeFrames) {
  devsim::PictureSpec look;
  look.caption = "Gate 1";
  look.subCaption = "main 704x576";
  std::string error;
  const auto loop = devsim::EncodeLoop(look, 25, &error);
  ASSERT_TRUE(loop) << error;
  const Delivery d = TwoCallDelivery(*loop);

  std::vector<uint64_t> whole;
  {
    // The reference run has its own port and collector in an inner scope, so both are gone before
    // the second run starts and no decoder state carries over.
    playapi::Port port(30);
    PictureCollector c;
    ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c));
    ASSERT_TRUE(port.Start(0));
    for (const auto& call : d.calls) ASSERT_TRUE(port.Input(call.data(), call.size()));
    ASSERT_TRUE(c.WaitFor(loop->frames.size()));
    whole = c.checksums();
    EXPECT_EQ(c.shown()[0].width, 704);
    EXPECT_EQ(c.shown()[0].height, 576);
    // A 4:2:0 picture takes one and a half bytes per pixel: 704 * 576 * 3 / 2 = 608256.
    EXPECT_EQ(c.shown()[0].size, 608256);
  }
  // The fixed seed gives the same chunk sizes on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  playapi::Port port(31);
  PictureCollector c;
  ASSERT_TRUE(port.OpenStream(7680000, playapi::kModeLive, &PictureCollector::Display, &c));
  ASSERT_TRUE(port.Start(0));
  for (size_t at = 0; at < d.all.size();) {
    // A chunk is 1 to 4000 bytes and never empty, so the loop always advances; the last one is
    // clipped to what is left.
    const size_t n = std::min<size_t>(1 + rng() % 4000, d.all.size() - at);
    std::vector<uint8_t> piece(d.all.begin() + static_cast<long>(at), d.all.begin() + static_cast<long>(at + n));
    ASSERT_TRUE(port.Input(piece.data(), piece.size()));
    at += n;
  }
  ASSERT_TRUE(c.WaitFor(loop->frames.size()));
  EXPECT_EQ(c.checksums(), whole);
  playapi::CalendarTime t;
  ASSERT_TRUE(port.CurrentTime(&t));
  // Frames counted since the last key frame can add to the seconds, so hour and minute are the
  // parts compared.
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 15);
}

}  // namespace
