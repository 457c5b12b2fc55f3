/*
 * Checks G.711 expansion code by code, then the decoder that picks the payload form by codec byte
 * and yields 16-bit samples.
 */
#include "player/decode/AudioDecoder.h"
#include "SDK/include/G711.h"

#include <gtest/gtest.h>

#include "SDK/include/StreamFrame.h"

namespace {

TEST(AudioDecoder, G711Expansion) {
  struct Case {
    uint8_t code;
    int16_t alaw;
    int16_t mulaw;
  };
  // In both laws a set top bit means a sample that is not negative; mu-law has two codes for zero,
  // 0xFF and 0x7F.
  const Case cases[] = {
      {0xD5, 8, 716},      {0x55, -8, -716},      {0x00, -5504, -32124},
      {0x80, 5504, 32124}, {0xFF, 848, 0},        {0x7F, -848, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g711::AlawToLinear(c.code), c.alaw) << int(c.code);
    EXPECT_EQ(g711::MulawToLinear(c.code), c.mulaw) << int(c.code);
  }
}

TEST(AudioDecoder, PayloadFormsBecomeSixteenBitSamples) {
  struct Case {
    uint8_t codec;
    std::vector<uint8_t> payload;
    std::vector<int16_t> samples;
  };
  // 16-bit input is low byte first, so 0x34 0x12 gives 0x1234; 8-bit input is unsigned around
  // 0x80, so 0xFF gives (255 - 128) * 256 = 32512.
  const Case cases[] = {
      {kdframe::kTalkCodecPcm16, {0x34, 0x12, 0x00, 0x80, 0x7F}, {0x1234, -32768}},  // odd byte left out
      {kdframe::kTalkCodecPcm8, {0x80, 0xFF, 0x00}, {0, 32512, -32768}},
      {kdframe::kTalkCodecAlaw, {0xD5, 0x55}, {8, -8}},
      {kdframe::kTalkCodecMulaw, {0xFF, 0x80}, {0, 32124}},
      {3, {0xD5}, {8}},  // a device's own codec byte: A-law
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out;
    playapi::DecodeAudio(c.codec, c.payload.data(), c.payload.size(), out);
    EXPECT_EQ(out, c.samples) << int(c.codec);
  }
}

}  // namespace
