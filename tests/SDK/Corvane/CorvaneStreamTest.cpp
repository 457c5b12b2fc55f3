// Re-assembly of the vendor's H.264 units into framed frames, and the frame-rate estimate.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SDK/include/FrameRateEstimators.h"
#include "SDK/Corvane/CorvaneStream.h"
#include "SDK/include/StreamFrame.h"

namespace {

// Entry i of the three vectors belongs to the same callback, so their sizes stay equal.
struct Delivered {
  std::vector<int> handles;
  std::vector<int> types;
  std::vector<std::vector<uint8_t>> frames;
};

// The user pointer given to the stream's constructor comes back here as the Delivered to fill. The
// bytes are copied so that a test can compare them after the callback has returned.
int OnData(int handle, int dataType, const void* buffer, int length, void* user) {
  Delivered* d = static_cast<Delivered*>(user);
  const auto* p = static_cast<const uint8_t*>(buffer);
  d->handles.push_back(handle);
  d->types.push_back(dataType);
  d->frames.emplace_back(p, p + length);
  return 0;
}

// A unit with its 4-byte start code: type byte, then `body` bytes of filler.
std::vector<uint8_t> Unit(uint8_t type, size_t body) {
  std::vector<uint8_t> u = {0, 0, 0, 1, type};
  // Filler runs from 0x10 to 0x4F and is never zero, so no second start code can appear inside a
  // unit. The unit's full size is body plus 5.
  for (size_t i = 0; i < body; ++i) u.push_back(static_cast<uint8_t>(0x10 + i % 0x40));
  return u;
}

void Feed(CCorvaneStream& s, const std::vector<uint8_t>& unit, uint64_t timeMs, int width = 704, int height = 576) {
  s.OnChunk(unit.data(), static_cast<int>(unit.size()), width, height, timeMs);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The first two units are held back and the third releases everything as one frame behind a
// 16-byte header. Its byte 5 is 25, the starting rate, because three chunks with the same time
// close no window.
TEST(CorvaneStream, KeyFrameIsHeaderSpsPpsIdrInOneCallback) {
  Delivered d;
  CCorvaneStream s(77, 2, &OnData, &d);
  const auto sps = Unit(0x67, 20), pps = Unit(0x68, 4), idr = Unit(0x65, 3000);
  const uint64_t time = 0x0000018C12345678ull;
  Feed(s, sps, time, 2560, 1440);
  Feed(s, pps, time, 2560, 1440);
  EXPECT_TRUE(d.frames.empty()) << "nothing goes out before the IDR";
  Feed(s, idr, time, 2560, 1440);
  ASSERT_EQ(d.frames.size(), 1u);
  EXPECT_EQ(d.handles[0], 77);
  EXPECT_EQ(d.types[0], 2) << "the data type is the stream type of the start";
  const std::vector<uint8_t>& f = d.frames[0];
  ASSERT_EQ(f.size(), 16 + sps.size() + pps.size() + idr.size());
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 8),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xFD, 0x12, 25, 64, 180}));
  EXPECT_EQ(kdframe::GetLe32(f.data() + 8), 0x12345678u) << "low 32 bits of the vendor's timestamp";
  // The length field counts the three units with their start codes, but not the 16 header bytes.
  EXPECT_EQ(kdframe::GetLe32(f.data() + 12), f.size() - 16);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 16, f.end()), Concat({sps, pps, idr}));
}

// Sizes are stored in units of 8 pixels, with the low bytes in 6 and 7 and the higher bits packed
// into byte 4 above a constant 2. For 4096x2160 that is 512 and 270: low bytes 0 and 14, then 2
// shifted left by 4 plus 1 shifted left by 6 plus 2, which is 0x62.
TEST(CorvaneStream, SizeBytesOfCommonPictures) {
  struct Row {
    int width, height;
    uint8_t b4, b6, b7;
  } rows[] = {
      {704, 576, 0x02, 88, 72},
      {2560, 1440, 0x12, 64, 180},
      {1920, 1080, 0x02, 240, 135},
      {4096, 2160, 0x62, 0, 14},
  };
  for (const Row& row : rows) {
    Delivered d;
    CCorvaneStream s(1, 1, &OnData, &d);
    Feed(s, Unit(0x67, 8), 0, row.width, row.height);
    Feed(s, Unit(0x68, 4), 0, row.width, row.height);
    Feed(s, Unit(0x65, 10), 0, row.width, row.height);
    ASSERT_EQ(d.frames.size(), 1u) << row.width;
    EXPECT_EQ(d.frames[0][4], row.b4) << row.width << "x" << row.height;
    EXPECT_EQ(d.frames[0][6], row.b6) << row.width << "x" << row.height;
    EXPECT_EQ(d.frames[0][7], row.b7) << row.width << "x" << row.height;
  }
}

// A slice needs no SPS or PPS before it and goes out at once. Its header holds only the marker and
// the unit's length, here 705, with no picture size, rate or time.
TEST(CorvaneStream, OtherSliceGetsItsEightByteHeader) {
  Delivered d;
  CCorvaneStream s(5, 1, &OnData, &d);
  const auto slice = Unit(0x61, 700);
  Feed(s, slice, 40);
  ASSERT_EQ(d.frames.size(), 1u);
  EXPECT_EQ(d.types[0], 1);
  const std::vector<uint8_t>& f = d.frames[0];
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), (std::vector<uint8_t>{0, 0, 1, 0xFC}));
  EXPECT_EQ(kdframe::GetLe32(f.data() + 4), slice.size());
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 8, f.end()), slice);
}

// Header, SPS and PPS share 512 bytes; the IDR does not count towards that limit. One unit that
// does not fit spoils the key frame, and each later unit of it is dropped and counted too: a
// 605-byte SPS takes its PPS and IDR with it, giving 3. Only a new SPS starts over.
TEST(CorvaneStream, BrokenKeyFramesAreDroppedNeverWrittenPastTheBuffer) {
  struct Row {
    const char* what;
    std::vector<std::vector<uint8_t>> chunks;
    size_t frames;
    uint64_t dropped;
  } rows[] = {
      {"an SPS larger than the assembly buffer", {Unit(0x67, 600), Unit(0x68, 4), Unit(0x65, 50)}, 0, 3},
      {"SPS and PPS together over 512 bytes", {Unit(0x67, 300), Unit(0x68, 300), Unit(0x65, 50)}, 0, 2},
      {"exactly 512 bytes still fit", {Unit(0x67, 16 + 300 - 16 - 5), Unit(0x68, 512 - 16 - 300 - 5), Unit(0x65, 9)},
       1, 0},
      {"an IDR at the start of a stream", {Unit(0x65, 50)}, 0, 1},
      {"an IDR after an other slice without a new SPS", {Unit(0x61, 30), Unit(0x65, 50)}, 1, 1},
      {"a PPS without its SPS", {Unit(0x68, 4), Unit(0x65, 50)}, 0, 2},
      {"a complete key frame after a broken one", {Unit(0x67, 600), Unit(0x67, 8), Unit(0x68, 4), Unit(0x65, 50)}, 1, 1},
  };
  for (const Row& row : rows) {
    Delivered d;
    CCorvaneStream s(1, 1, &OnData, &d);
    for (const auto& c : row.chunks) Feed(s, c, 0);
    EXPECT_EQ(d.frames.size(), row.frames) << row.what;
    EXPECT_EQ(s.Dropped(), row.dropped) << row.what;
  }
}

TEST(CorvaneStream, ChunksWithoutAUnitAreOnlyCounted) {
  Delivered d;
  CCorvaneStream s(1, 1, &OnData, &d);
  // The four kinds take turns in the loop below, so the expected rate is reached only if every one
  // of them is counted.
  const std::vector<uint8_t> chunks[] = {
      {0, 0, 0, 1, 0x61},                  // five bytes: no payload
      {0, 0, 1, 0x61, 1, 2, 3},            // 3-byte start code
      {1, 0, 0, 1, 0x61, 1, 2, 3},         // no start code
      Unit(0x06, 20),                      // SEI: not a unit the assembly uses
  };
  // Ignored chunks still count: 251 of them 20 ms apart close the first window at 50.
  uint64_t t = 0;
  for (int i = 0; i < 251; ++i, t += 20) {
    const auto& c = chunks[i % 4];
    s.OnChunk(c.data(), static_cast<int>(c.size()), 704, 576, t);
  }
  EXPECT_TRUE(d.frames.empty());
  EXPECT_EQ(s.Rate(), 50);
}

TEST(CorvaneStream, KeyFrameCarriesTheRateOfTheClosedWindow) {
  Delivered d;
  CCorvaneStream s(1, 1, &OnData, &d);
  uint64_t t = 1700000000000ull;  // device timestamps are milliseconds since 1970
  const auto slice = Unit(0x61, 10);
  // The 126 slices span 12.5 seconds, so two five-second windows have closed and a third is still
  // open when the key frame arrives. Its header takes the rate of the last closed window, 10, in
  // place of the starting 25.
  for (int i = 0; i < 126; ++i, t += 100) Feed(s, slice, t);  // 10 per second
  Feed(s, Unit(0x67, 8), t);
  Feed(s, Unit(0x68, 4), t);
  Feed(s, Unit(0x65, 10), t);
  ASSERT_FALSE(d.frames.empty());
  EXPECT_EQ(d.frames.back()[5], 10);
}

TEST(CorvaneStream, OutputGrowsForLargerFramesAndKeepsSmallerOnes) {
  Delivered d;
  CCorvaneStream s(1, 1, &OnData, &d);
  // One stream handles all four sizes, going up and down. The 50-byte IDR after the 20000-byte one
  // shows that the delivered length follows the current frame and not the largest one so far.
  for (size_t size : {100u, 20000u, 50u, 300000u}) {
    Feed(s, Unit(0x67, 8), 0);
    Feed(s, Unit(0x68, 4), 0);
    const auto idr = Unit(0x65, size);
    Feed(s, idr, 0);
    // 16 is the header, 13 the SPS with its 8-byte body and 9 the PPS with its 4-byte body.
    ASSERT_EQ(d.frames.back().size(), 16 + 13 + 9 + idr.size());
    EXPECT_EQ(std::vector<uint8_t>(d.frames.back().end() - static_cast<long>(idr.size()), d.frames.back().end()), idr);
  }
}

// A window closes on the unit that stands 5000 ms after its first one. At 40 ms that is unit 126,
// since 125 steps of 40 make 5000; at 100 ms it is unit 51, so 50 units end at 4900 and the
// starting rate of 25 remains.
TEST(CorvaneRateEstimate, WindowsOfFiveSeconds) {
  struct Row {
    const char* what;
    uint64_t base;
    uint64_t step;
    int units;
    int rate;
  } rows[] = {
      {"40 ms chunks close the first window at 25", 0, 40, 126, 25},
      {"20 ms chunks give 50", 0, 20, 251, 50},
      {"100 ms chunks give 10", 0, 100, 51, 10},
      {"timestamps since 1970 keep their windows", 1700000000000ull, 100, 51, 10},
      {"before the window closes the rate stays at its start", 0, 100, 50, 25},
  };
  for (const Row& row : rows) {
    kdframe::MillisecondRateEstimator e;
    for (int i = 0; i < row.units; ++i) e.Add(row.base + row.step * static_cast<uint64_t>(i));
    EXPECT_EQ(e.Rate(), row.rate) << row.what;
  }
}

TEST(CorvaneRateEstimate, JumpsRestartTheWindowWithoutChangingTheRate) {
  struct Row {
    const char* what;
    int64_t jump;
  } rows[] = {
      {"a jump forward of more than 50 s", 50001},
      {"a jump backwards", -3000},
  };
  for (const Row& row : rows) {
    kdframe::MillisecondRateEstimator e;
    uint64_t t = 1000000;
    // Closes one window at 10 per second, a rate that differs from the starting 25, so a reset to
    // the start value would be noticed after the jump.
    for (int i = 0; i < 51; ++i, t += 100) e.Add(t);
    ASSERT_EQ(e.Rate(), 10) << row.what;
    // Half a window at 20 ms, then the jump: the half window is forgotten.
    for (int i = 0; i < 120; ++i, t += 20) e.Add(t);
    // Added as signed numbers because the backward row carries a negative offset. That row lands
    // 2980 ms before the last unit, and even before the open window began.
    t = static_cast<uint64_t>(static_cast<int64_t>(t) + row.jump);
    // If the half window survived the forward jump, it would close here with about 120 units over
    // 52 seconds and report roughly 2 per second.
    EXPECT_EQ(e.Add(t), 10) << row.what;
    // The unit at the jump opens the new window, so the 125th step of 40 ms reaches 5000 ms and is
    // the first to report 25; until then the old 10 stays.
    for (int i = 0; i < 125; ++i) EXPECT_EQ(e.Add(t += 40), i < 124 ? 10 : 25) << row.what << " unit " << i;
  }
}

}  // namespace
