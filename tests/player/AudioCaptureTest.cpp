/*
 * Feeds sound through a fake audio backend and checks that the callback gets it in whole blocks,
 * whatever sizes it arrives in. The block cutter is tested alone first, then the shared capture
 * object from refused opens to closing.
 */
#include "player/audio/AudioCapture.h"

#include <gtest/gtest.h>

#include "tests/player/support/FakeAudio.h"

namespace {

struct Blocks {
  static void Callback(char* block, int length, void* user) {
    static_cast<Blocks*>(user)->got.emplace_back(block, block + length);
  }
  std::vector<std::vector<char>> got;
};

TEST(BlockCutter, CutsAnyWritesIntoWholeBlocks) {
  playapi::BlockCutter cutter(4);
  std::vector<std::vector<uint8_t>> blocks;
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto emit = [&](uint8_t* b, size_t n) { blocks.emplace_back(b, b + n); };
  cutter.Add(data, 3, emit);
  // Three bytes are already held: one more completes the first block, four make the second, and
  // the ninth waits with the tenth, too few for a third.
  cutter.Add(data + 3, 6, emit);
  cutter.Add(data + 9, 1, emit);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(blocks[1], (std::vector<uint8_t>{5, 6, 7, 8}));
}

TEST(AudioCapture, DeliversBlocksUntilClosed) {
  playtest::FakeAudio audio;
  playapi::SetAudioBackend(&audio);
  auto& capture = playapi::AudioCapture::Instance();
  Blocks blocks;
  EXPECT_FALSE(capture.Open(&Blocks::Callback, 12, 8000, 960, &blocks));  // bits
  EXPECT_FALSE(capture.Open(&Blocks::Callback, 16, 8000, 0, &blocks));    // block size
  EXPECT_FALSE(capture.Open(nullptr, 16, 8000, 960, &blocks));
  ASSERT_TRUE(capture.Open(&Blocks::Callback, 16, 8000, 960, &blocks));
  EXPECT_FALSE(capture.Open(&Blocks::Callback, 16, 8000, 960, &blocks));  // one at a time
  audio.Capture(std::vector<uint8_t>(1500, 7));
  // The first 1500 bytes gave one block and left 540; with these 500 there are 1040, enough for a
  // second block with 80 over.
  audio.Capture(std::vector<uint8_t>(500, 7));
  ASSERT_EQ(blocks.got.size(), 2u);
  EXPECT_EQ(blocks.got[1].size(), 960u);
  EXPECT_TRUE(capture.Close());
  EXPECT_FALSE(capture.Close());
  // This is a full block, so nothing arriving shows that closing stopped delivery.
  audio.Capture(std::vector<uint8_t>(960, 7));
  EXPECT_EQ(blocks.got.size(), 2u);

  audio.available = false;
  EXPECT_FALSE(capture.Open(&Blocks::Callback, 16, 8000, 960, &blocks));
  // The fake is a local object, so the backend is reset before it is destroyed.
  playapi::SetAudioBackend(nullptr);
}

}  // namespace
