// G.711 compression and the talk frames built from captured blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SDK/include/G711.h"
#include "app/media/talk/TalkConstants.h"
#include "app/media/talk/TalkFrame.h"

namespace {

// Checks G.711 encoding of 16-bit samples and the talk frames that wrap a captured block in an
// 8-byte header. Samples lays test values out low byte first, the order the encoders read, so
// -32768 becomes 00 80. The encoder tests go from single codes to a sweep of the range; the frame
// tests then cover layout, header, payload and size limits. Tables of rows drive most cases, with
// the row traced on failure.
std::vector<unsigned char> Samples(const std::vector<int16_t>& values) {
  std::vector<unsigned char> bytes;
  for (int16_t v : values) {
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  }
  return bytes;
}

TEST(G711Encode, KnownCodesOfBothLaws) {
  struct Row {
    int16_t sample;
    unsigned char alaw;
    unsigned char mulaw;
  };
  // Samples 0 and -1 differ only in the top bit of their codes under both laws: D5 and 55, FF and
  // 7F.
  const Row rows[] = {{0, 0xD5, 0xFF}, {-32768, 0x2A, 0x00}, {32767, 0xAA, 0x80}, {-1, 0x55, 0x7F}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sample);
    const auto in = Samples({row.sample});
    unsigned char out = 0;
    // Any value the encoder does not set would show, since one sample must give length 1.
    int length = -1;
    EXPECT_EQ(EncodeG711ALaw(in.data(), &out, 2, &length), 1);
    EXPECT_EQ(out, row.alaw);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(EncodeG711MuLaw(in.data(), &out, 2, &length), 1);
    EXPECT_EQ(out, row.mulaw);
  }
}

// The counter is an int, so stepping by 7 past 32767 ends the loop instead of wrapping as an
// int16_t would.
TEST(G711Encode, EverySampleSurvivesTheRoundTripWithinItsStep) {
  // Each code decodes near its sample: the error stays under the law's step at that level.
  for (int s = -32768; s <= 32767; s += 7) {
    const auto in = Samples({static_cast<int16_t>(s)});
    unsigned char a = 0, u = 0;
    int n = 0;
    EncodeG711ALaw(in.data(), &a, 2, &n);
    EncodeG711MuLaw(in.data(), &u, 2, &n);
    // The allowance grows with the level, as G.711 steps do: at 16000 it is 1016, at 0 it is 16.
    // Mu-law gets 132 more at each level.
    const int tolerance = s < 0 ? -s / 16 + 16 : s / 16 + 16;
    ASSERT_LE(std::abs(g711::AlawToLinear(a) - s), tolerance) << s;
    ASSERT_LE(std::abs(g711::MulawToLinear(u) - s), tolerance + 132) << s;
  }
}

TEST(G711Encode, OddTrailingByteAndEmptyInput) {
  const auto in = Samples({0, 0});
  unsigned char out[2] = {0x11, 0x11};
  int length = -1;
  // Three bytes hold one whole sample and a half, so one code results and the second output byte
  // keeps its 0x11 filler.
  EncodeG711ALaw(in.data(), out, 3, &length);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(out[1], 0x11);  // nothing written for half a sample
  EncodeG711MuLaw(in.data(), out, 0, &length);
  EXPECT_EQ(length, 0);
}

TEST(TalkFrame, LayoutByAudioType) {
  struct Row {
    int type, block, port;
  };
  // Only type 0 uses port 100. Types outside the known range, 9 and -1, still get a usable layout
  // of 1024 bytes on port 99.
  const Row rows[] = {{0, 1024, 100}, {1, 1024, 99}, {2, 960, 99}, {3, 320, 99}, {4, 320, 99}, {9, 1024, 99},
                      {-1, 1024, 99}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(media::TalkLayoutOf(row.type).captureBlock, row.block);
    EXPECT_EQ(media::TalkLayoutOf(row.type).talkPort, row.port);
  }
}

TEST(TalkFrame, HeadersAndPayloads) {
  struct Row {
    const char* name;
    int type, bits, length;
    int sent;
    std::vector<unsigned char> header;
  };
  // Header bytes 6 and 7 hold the payload length, low byte first: 960 captured bytes become 480
  // A-law codes, 0x01E0, written E0 01, and 488 bytes are sent with the header. For PCM, byte 4
  // follows the bit depth: 0C for 16 bits, 07 for the 8 and 24 bit rows. An empty A-law block
  // still yields a bare header, while silent and unknown types yield 0 and a zeroed header.
  const Row rows[] = {
      {"A-law", 2, 16, 960, 488, {0x00, 0x00, 0x01, 0xF0, 0x0E, 0x02, 0xE0, 0x01}},
      {"mu-law", 4, 16, 320, 168, {0x00, 0x00, 0x01, 0xF0, 0x0A, 0x02, 0xA0, 0x00}},
      {"PCM 16", 0, 16, 1024, 1032, {0x00, 0x00, 0x01, 0xF0, 0x0C, 0x02, 0x00, 0x04}},
      {"PCM 8", 1, 8, 1024, 1032, {0x00, 0x00, 0x01, 0xF0, 0x07, 0x02, 0x00, 0x04}},
      {"PCM 24", 0, 24, 1024, 1032, {0x00, 0x00, 0x01, 0xF0, 0x07, 0x02, 0x00, 0x04}},
      {"silent type", 3, 16, 320, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"unknown type", 7, 16, 1024, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"empty block", 2, 16, 0, 8, {0x00, 0x00, 0x01, 0xF0, 0x0E, 0x02, 0x00, 0x00}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned char> block(static_cast<size_t>(row.length));
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7);
    // The 0xEE filler makes sure that zeros found later were written by the call.
    std::vector<unsigned char> out(media::kTalkSendBufferSize, 0xEE);
    const int sent = media::BuildTalkFrame(row.type, row.bits, block.data(), row.length, out.data(),
                                           media::kTalkSendBufferSize);
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 8), row.header);
    // With nothing sent the header is already compared, so the first byte looked at is number 8.
    EXPECT_EQ(out[static_cast<size_t>(std::max(sent, 8))], 0);  // the rest of the buffer is zeroed
  }
}

TEST(TalkFrame, PcmBytesAreOffsetAndG711BytesEncoded) {
  // Adding 0x80 modulo 256 swaps the halves of the byte range: 7F becomes FF and 80 becomes 00.
  std::vector<unsigned char> block = {0x00, 0x7F, 0x80, 0xFF};
  std::vector<unsigned char> out(64);
  ASSERT_EQ(media::BuildTalkFrame(0, 16, block.data(), 4, out.data(), 64), 12);
  EXPECT_EQ(std::vector<unsigned char>(out.begin() + 8, out.begin() + 12),
            (std::vector<unsigned char>{0x80, 0xFF, 0x00, 0x7F}));
  EXPECT_EQ(block[0], 0x00);  // the captured block itself stays as it was

  const auto samples = Samples({0, -32768, 32767});
  // Six bytes are three samples, so three codes follow the header and the result is 11.
  ASSERT_EQ(media::BuildTalkFrame(2, 16, samples.data(), 6, out.data(), 64), 11);
  EXPECT_EQ(std::vector<unsigned char>(out.begin() + 8, out.begin() + 11),
            (std::vector<unsigned char>{0xD5, 0x2A, 0xAA}));
  ASSERT_EQ(media::BuildTalkFrame(4, 16, samples.data(), 6, out.data(), 64), 11);
  EXPECT_EQ(std::vector<unsigned char>(out.begin() + 8, out.begin() + 11),
            (std::vector<unsigned char>{0xFF, 0x00, 0x80}));
}

// The limits are exact: A-law 8176 / 2 + 8 fills the 4096 bytes, 8178 needs 4097 and gives -1. A
// negative length is refused too, but silent type 3 returns 0 whatever the length.
TEST(TalkFrame, BlocksThatWouldNotFitAreDropped) {
  struct Row {
    int type, length, result;
  };
  // A PCM frame needs length + 8 bytes, a G.711 frame length / 2 + 8.
  const Row rows[] = {{0, 4088, 4096}, {0, 4089, -1}, {1, 10000, -1}, {2, 8176, 4096}, {2, 8178, -1},
                      {4, 100000, -1}, {0, -5, -1}, {3, 100000, 0}};
  std::vector<unsigned char> block(100000, 1);
  // The 16 bytes past the stated size are a guard: an overrun would change the first of them.
  std::vector<unsigned char> out(media::kTalkSendBufferSize + 16, 0xEE);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type * 1000000 + row.length);
    EXPECT_EQ(media::BuildTalkFrame(row.type, 16, block.data(), row.length, out.data(), media::kTalkSendBufferSize),
              row.result);
    EXPECT_EQ(out[media::kTalkSendBufferSize], 0xEE);  // never written past the buffer
  }
}

}  // namespace
