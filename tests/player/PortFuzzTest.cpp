// Random bytes and damaged frames fed to a port: nothing is read past the delivered bytes (the
// address sanitizer build runs this too), the damage is counted, and decoding recovers at the
// next key frame.
#include <gtest/gtest.h>

#include <random>

#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "tests/player/support/PictureCollector.h"
#include "tests/player/support/TestStream.h"

using playapi::Port;
using playtest::PictureCollector;

namespace {

constexpr int kW = 176;
constexpr int kH = 144;

const std::vector<playtest::EncodedFrame>& Frames() {
  static const auto frames = playtest::EncodeH264(kW, kH, 40, 10, 9);
  return frames;
}

void FeedRandomChunks(Port& port, const std::vector<uint8_t>& bytes, std::mt19937& rng) {
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t n = std::min<size_t>(1 + rng() % 700, bytes.size() - at);
    std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
    port.Input(piece.data(), piece.size());
    at += n;
  }
}

// One damaged copy of the stream: bit flips, cut frames, broken lengths, inserted garbage.
std::vector<uint8_t> Damaged(std::mt19937& rng) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < Frames().size(); ++i) {
    std::vector<uint8_t> f = playtest::Framed(Frames()[i], kW, kH, 25, 0x3562878F);
    switch (rng() % 6) {
      case 0:
        for (int k = 0; k < 5; ++k) f[rng() % f.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
        break;
      case 1:
        f.resize(rng() % f.size());
        break;
      case 2:
        f[12 % (f.size() - 1)] = 0xFF;
        f[4] = static_cast<uint8_t>(rng());
        break;
      case 3: {
        std::vector<uint8_t> junk(rng() % 300);
        for (auto& b : junk) b = static_cast<uint8_t>(rng());
        f.insert(f.begin(), junk.begin(), junk.end());
        break;
      }
      default:
        break;
    }
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

TEST(PortFuzz, DamagedInputIsSurvivedAndDecodingRecovers) {
  std::mt19937 rng(1234);
  Port port(20);
  PictureCollector c;
  // A small buffer, so that refused input is exercised as well.
  ASSERT_TRUE(port.OpenStream(256 * 1024, playapi::kModeLive, &PictureCollector::Display, &c));
  ASSERT_TRUE(port.Start(0));
  for (int round = 0; round < 12; ++round) {
    std::vector<uint8_t> noise(1 + rng() % 20000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
    // Start codes with any kind byte and any length now and then.
    for (int k = 0; k < 20; ++k) {
      const size_t at = rng() % (noise.size() > 8 ? noise.size() - 8 : 1);
      if (noise.size() >= 8) {
        noise[at] = 0;
        noise[at + 1] = 0;
        noise[at + 2] = 1;
        noise[at + 3] = static_cast<uint8_t>(0xF0 + rng() % 16);
      }
    }
    FeedRandomChunks(port, noise, rng);
    FeedRandomChunks(port, Damaged(rng), rng);
  }
  const playapi::PortCounters damaged = port.Counters();
  EXPECT_GT(damaged.parser.dropped + damaged.decodeErrors + damaged.skippedBeforeKey, 0u);
  EXPECT_GT(damaged.parser.garbageBytes, 0u);

  // A clean stream afterwards: its pictures all come out, the first at its key frame.
  ASSERT_TRUE(port.Stop());
  ASSERT_TRUE(port.ResetSource());
  const size_t before = c.shown().size();
  ASSERT_TRUE(port.Start(0));
  const auto clean = playtest::FramedStream(Frames(), kW, kH, 25, 0x3562878F);
  FeedRandomChunks(port, clean, rng);
  ASSERT_TRUE(c.WaitFor(before + Frames().size()));
  const auto shown = c.shown();
  EXPECT_EQ(shown.back().width, kW);
  EXPECT_EQ(shown.back().height, kH);
}

TEST(PortFuzz, DamagedFilesNeverCrashTheFileReader) {
  std::mt19937 rng(99);
  playtest::TempDir dir;
  ASSERT_TRUE(playtest::WriteAvi(dir.Path("good.avi"), Frames(), kW, kH, 25, 320));
  const std::vector<uint8_t> avi = playtest::ReadFile(dir.Path("good.avi"));
  for (int round = 0; round < 16; ++round) {
    std::vector<uint8_t> bytes;
    std::string path;
    if (round % 2 == 0) {
      bytes = Damaged(rng);
      path = dir.Path("f" + std::to_string(round) + ".h264");
    } else {
      // An AVI file with damaged bytes past its first 12 (so it is still taken for one).
      bytes = avi;
      for (int k = 0; k < 40; ++k) bytes[12 + rng() % (bytes.size() - 12)] = static_cast<uint8_t>(rng());
      if (round % 4 == 1) bytes.resize(12 + rng() % (bytes.size() - 12));
      path = dir.Path("f" + std::to_string(round) + ".avi");
    }
    ASSERT_TRUE(playtest::WriteFile(path, bytes));
    Port port(74);
    PictureCollector c;
    if (!port.OpenFile(path, nullptr, &PictureCollector::Display, &c)) continue;
    ASSERT_TRUE(port.SetFileEndCallback(&PictureCollector::FileEnd, &c));
    for (int i = 0; i < 4; ++i) port.Fast();
    ASSERT_TRUE(port.Start(0));
    EXPECT_TRUE(c.WaitForFileEnd()) << round;
  }
}

}  // namespace
