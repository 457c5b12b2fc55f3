/*
 * Pins the byte layout of the stream headers by comparing kdframe's writers and parser with byte
 * arrays written out by hand. One further test feeds the key-frame writer's output to the parser
 * across the size range; a mistake made alike on both sides would pass there, but fails in the
 * literal tables. The time word is checked on its own and then inside a key-frame header. The
 * tests share no data, though the local-time test changes the process's time zone while it runs.
 */
#include "SDK/include/StreamFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using kdframe::FrameHeader;
using kdframe::FrameTime;
using kdframe::HeaderKind;
using kdframe::KeyFrameInfo;
using kdframe::ParseResult;
using kdframe::SizeStyle;
using Bytes = std::vector<uint8_t>;

// One set of writer inputs and the 16 bytes they must give. Width and height are stored divided by
// 8, their low 8 bits in bytes 6 and 7. Time and length follow in bytes 8-11 and 12-15, low byte
// first.
struct KeyHeaderCase {
  const char* name;
  int width;
  int height;
  int rate;
  uint32_t time;
  uint32_t length;
  SizeStyle style;
  Bytes expected;
};

TEST(StreamFrameTest, KeyFrameHeaderBytes) {
  // With kHighBits, bits 8-9 of width/8 go to bits 4-5 of byte 4, and those of height/8 to bits
  // 6-7. For 4096x2160 the quotients are 512 and 270: low bytes 0 and 14, high parts 2 and 1, so
  // byte 4 is 0x02 | 0x20 | 0x40 = 0x62. kTruncated drops the high parts, so the styles differ
  // once a side exceeds 2040.
  const KeyHeaderCase cases[] = {
      {"1920x1080 truncated", 1920, 1080, 25, 0x3562878F, 0x12345, SizeStyle::kTruncated,
       {0, 0, 1, 0xFD, 0x02, 25, 240, 135, 0x8F, 0x87, 0x62, 0x35, 0x45, 0x23, 0x01, 0x00}},
      {"1920x1080 high bits", 1920, 1080, 25, 0x3562878F, 0x12345, SizeStyle::kHighBits,
       {0, 0, 1, 0xFD, 0x02, 25, 240, 135, 0x8F, 0x87, 0x62, 0x35, 0x45, 0x23, 0x01, 0x00}},
      {"704x576 truncated", 704, 576, 30, 0, 100, SizeStyle::kTruncated,
       {0, 0, 1, 0xFD, 0x02, 30, 88, 72, 0, 0, 0, 0, 100, 0, 0, 0}},
      {"704x576 high bits", 704, 576, 30, 0, 100, SizeStyle::kHighBits,
       {0, 0, 1, 0xFD, 0x02, 30, 88, 72, 0, 0, 0, 0, 100, 0, 0, 0}},
      {"2560x1440 high bits", 2560, 1440, 12, 0xFFFFFFFF, 0xFFFFFFFF, SizeStyle::kHighBits,
       {0, 0, 1, 0xFD, 0x12, 12, 64, 180, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"2560x1440 truncated cuts width", 2560, 1440, 12, 1, 0, SizeStyle::kTruncated,
       {0, 0, 1, 0xFD, 0x02, 12, 64, 180, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"4096x2160 high bits", 4096, 2160, 15, 0, 1, SizeStyle::kHighBits,
       {0, 0, 1, 0xFD, 0x62, 15, 0, 14, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"rate keeps low 8 bits", 352, 288, 0x119, 0, 0, SizeStyle::kTruncated,
       {0, 0, 1, 0xFD, 0x02, 0x19, 44, 36, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyFrameInfo info;
    info.width = c.width;
    info.height = c.height;
    info.frameRate = c.rate;
    info.time = c.time;
    info.payloadLength = c.length;
    // The 0xAA fill exposes a byte the writer leaves unset; a zeroed buffer would hide it wherever
    // zero is expected.
    Bytes out(kdframe::kKeyFrameHeaderSize, 0xAA);
    kdframe::WriteKeyFrameHeader(out.data(), info, c.style);
    EXPECT_EQ(out, c.expected);
  }
}

// There is no style column because the parser is not told the style: it reads the high bits of
// byte 4 in each case.
struct ParseKeyCase {
  const char* name;
  Bytes header;
  int width;
  int height;
  int rate;
  uint32_t time;
  uint32_t length;
};

TEST(StreamFrameTest, ParsesKeyFrameHeaders) {
  // In the last row 2560/8 = 320 was cut to its low byte, 64, so the parser can only answer 64 * 8
  // = 512. The lost width cannot be recovered from the header.
  const ParseKeyCase cases[] = {
      {"1920x1080", {0, 0, 1, 0xFD, 0x02, 25, 240, 135, 0x8F, 0x87, 0x62, 0x35, 0x45, 0x23, 0x01, 0x00},
       1920, 1080, 25, 0x3562878F, 0x12345},
      {"2560x1440 high bits", {0, 0, 1, 0xFD, 0x12, 12, 64, 180, 0, 0, 0, 0, 9, 0, 0, 0}, 2560, 1440, 12, 0, 9},
      {"4096x2160 high bits", {0, 0, 1, 0xFD, 0x62, 15, 0, 14, 0, 0, 0, 0, 1, 0, 0, 0}, 4096, 2160, 15, 0, 1},
      {"2560 truncated reads 512", {0, 0, 1, 0xFD, 0x02, 12, 64, 180, 0, 0, 0, 0, 0, 0, 0, 0}, 512, 1440, 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameHeader h;
    // A failed parse ends the test here, since the checks below would read fields that may not
    // have been filled.
    ASSERT_EQ(kdframe::ParseFrameHeader(c.header.data(), c.header.size(), &h), ParseResult::kOk);
    EXPECT_EQ(h.kind, HeaderKind::kKeyFrame);
    EXPECT_EQ(h.headerSize, 16u);
    EXPECT_EQ(h.key.codec, kdframe::kCodecH264);
    EXPECT_EQ(h.key.width, c.width);
    EXPECT_EQ(h.key.height, c.height);
    EXPECT_EQ(h.key.frameRate, c.rate);
    EXPECT_EQ(h.key.time, c.time);
    EXPECT_EQ(h.payloadLength, c.length);
  }
}

TEST(StreamFrameTest, KeyFrameRoundTripsEverySizeBelowTheLimit) {
  // High-bit style keeps every multiple of 8 up to 8184; the truncated style up to 2040.
  for (SizeStyle style : {SizeStyle::kHighBits, SizeStyle::kTruncated}) {
    // Ten bits hold a quotient up to 1023, and 1023 * 8 = 8184; eight bits stop at 255, and 255 *
    // 8 = 2040.
    const int limit = style == SizeStyle::kHighBits ? 8184 : 2040;
    for (int w = 8; w <= limit; w += 8) {
      KeyFrameInfo info;
      info.width = w;
      // Height falls from the limit to 8 while width rises, so one pass covers each multiple of 8
      // in both fields. The two values nearly always differ, which would reveal swapped fields.
      info.height = limit + 8 - w;
      std::array<uint8_t, 16> bytes{};
      kdframe::WriteKeyFrameHeader(bytes.data(), info, style);
      FrameHeader h;
      ASSERT_EQ(kdframe::ParseFrameHeader(bytes.data(), bytes.size(), &h), ParseResult::kOk);
      ASSERT_EQ(h.key.width, info.width);
      ASSERT_EQ(h.key.height, info.height);
    }
  }
}

TEST(StreamFrameTest, OtherAndAudioHeaders) {
  struct Case {
    const char* name;
    Bytes bytes;
    Bytes expected;
  };
  // Eight bytes is the whole header for these kinds. The non-key video header has a 32-bit length
  // in bytes 4-7. Audio and talk headers use bytes 4 and 5 for codec and format, which leaves 16
  // bits for the length: 320 is 0x0140, stored as 0x40, 0x01.
  Bytes other(8), audio(8), talk(8), big(8);
  kdframe::WriteOtherFrameHeader(other.data(), 0x01020304);
  kdframe::WriteOtherFrameHeader(big.data(), 0xFFFFFFFF);
  kdframe::WriteAudioHeader(audio.data(), 0x16, 16, 0xABCD);
  kdframe::WriteTalkHeader(talk.data(), kdframe::kTalkCodecAlaw, 320);
  const Case cases[] = {
      {"other", other, {0, 0, 1, 0xFC, 0x04, 0x03, 0x02, 0x01}},
      {"other max", big, {0, 0, 1, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"audio", audio, {0, 0, 1, 0xF0, 0x16, 16, 0xCD, 0xAB}},
      {"talk A-law 320", talk, {0, 0, 1, 0xF0, 0x0E, 0x02, 0x40, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bytes, c.expected);
  }
}

TEST(StreamFrameTest, TalkCodecCodes) {
  struct Case {
    uint8_t codec;
    uint8_t byte4;
  };
  // The expected codes are plain numbers, so changing one of the constants fails here instead of
  // moving both sides of the comparison. Byte 5 must be 2 for all four codecs.
  const Case cases[] = {{kdframe::kTalkCodecPcm8, 7},
                        {kdframe::kTalkCodecPcm16, 12},
                        {kdframe::kTalkCodecAlaw, 14},
                        {kdframe::kTalkCodecMulaw, 10}};
  for (const auto& c : cases) {
    Bytes b(8);
    kdframe::WriteTalkHeader(b.data(), c.codec, 1);
    EXPECT_EQ(b[4], c.byte4);
    EXPECT_EQ(b[5], 2);
  }
}

TEST(StreamFrameTest, ParseResults) {
  struct Case {
    const char* name;
    Bytes bytes;
    ParseResult result;
    HeaderKind kind;
    size_t headerSize;
    uint32_t length;
  };
  // kNeedMore means the bytes so far could still begin a header, kNotAHeader that they cannot. So
  // {7} is refused after one byte and {0, 0, 0, 1, 0xFD} because its third byte is not 1, while
  // {0, 0, 1} waits for the kind byte. Bytes after a complete header do not change the result.
  const Case cases[] = {
      {"empty", {}, ParseResult::kNeedMore, HeaderKind::kOtherFrame, 0, 0},
      {"one zero", {0}, ParseResult::kNeedMore, HeaderKind::kOtherFrame, 0, 0},
      {"start code only", {0, 0, 1}, ParseResult::kNeedMore, HeaderKind::kOtherFrame, 0, 0},
      {"key frame cut at 15", {0, 0, 1, 0xFD, 2, 25, 1, 1, 0, 0, 0, 0, 0, 0, 0}, ParseResult::kNeedMore,
       HeaderKind::kOtherFrame, 0, 0},
      {"other cut at 7", {0, 0, 1, 0xFC, 1, 0, 0}, ParseResult::kNeedMore, HeaderKind::kOtherFrame, 0, 0},
      {"audio cut at 5", {0, 0, 1, 0xF0, 14}, ParseResult::kNeedMore, HeaderKind::kOtherFrame, 0, 0},
      {"other", {0, 0, 1, 0xFC, 0x10, 0x27, 0, 0}, ParseResult::kOk, HeaderKind::kOtherFrame, 8, 10000},
      {"audio", {0, 0, 1, 0xF0, 14, 2, 0x40, 0x01}, ParseResult::kOk, HeaderKind::kAudio, 8, 320},
      {"other with trailing bytes", {0, 0, 1, 0xFC, 3, 0, 0, 0, 9, 9, 9}, ParseResult::kOk,
       HeaderKind::kOtherFrame, 8, 3},
      {"H.264 start code is no header", {0, 0, 1, 0x65, 0, 0, 0, 0}, ParseResult::kNotAHeader,
       HeaderKind::kOtherFrame, 0, 0},
      {"unknown kind", {0, 0, 1, 0xFE, 0, 0, 0, 0}, ParseResult::kNotAHeader, HeaderKind::kOtherFrame, 0, 0},
      {"four-byte start code", {0, 0, 0, 1, 0xFD}, ParseResult::kNotAHeader, HeaderKind::kOtherFrame, 0, 0},
      {"garbage first byte", {7}, ParseResult::kNotAHeader, HeaderKind::kOtherFrame, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameHeader h;
    h.headerSize = 0;
    // For the empty row data() may be null, so the parser has to go by the size before it reads.
    ASSERT_EQ(kdframe::ParseFrameHeader(c.bytes.data(), c.bytes.size(), &h), c.result);
    // In rows without kOk the kind, size and length are fillers and are not compared.
    if (c.result != ParseResult::kOk) continue;
    EXPECT_EQ(h.kind, c.kind);
    EXPECT_EQ(h.headerSize, c.headerSize);
    EXPECT_EQ(h.payloadLength, c.length);
  }
  FrameHeader audio;
  // The length bytes 0, 1 give 256 when read low byte first; the opposite order would give 1.
  const Bytes a = {0, 0, 1, 0xF0, 0x16, 16, 0, 1};
  ASSERT_EQ(kdframe::ParseFrameHeader(a.data(), a.size(), &audio), ParseResult::kOk);
  EXPECT_EQ(audio.audioCodec, 0x16);
  EXPECT_EQ(audio.audioFormat, 16);
  EXPECT_EQ(audio.payloadLength, 256u);
}

TEST(StreamFrameTest, TimeWord) {
  struct Case {
    const char* name;
    FrameTime time;
    uint32_t word;
  };
  // The word holds year - 2000 from bit 26, month from bit 22, day from bit 17, hour from bit 12,
  // minute from bit 6 and second from bit 0. For 2000-01-01 that is (1 << 22) | (1 << 17) =
  // 0x00420000. The year has six bits, so 2063 is the last one that fits.
  const Case cases[] = {
      {"2013-05-17 08:30:15", {2013, 5, 17, 8, 30, 15}, 0x3562878F},
      {"2000-01-01 00:00:00", {2000, 1, 1, 0, 0, 0}, 0x00420000},
      {"2063-12-31 23:59:59", {2063, 12, 31, 23, 59, 59}, 0xFF3F7EFB},
      {"2026-12-17 01:09:05", {2026, 12, 17, 1, 9, 5}, (26u << 26) | (12u << 22) | (17u << 17) | (1u << 12) | (9u << 6) | 5u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kdframe::PackFrameTime(c.time), c.word);
    const FrameTime back = kdframe::UnpackFrameTime(c.word);
    EXPECT_EQ(back.year, c.time.year);
    EXPECT_EQ(back.month, c.time.month);
    EXPECT_EQ(back.day, c.time.day);
    EXPECT_EQ(back.hour, c.time.hour);
    EXPECT_EQ(back.minute, c.time.minute);
    EXPECT_EQ(back.second, c.time.second);
  }
  // Stored little-endian in bytes 8-11 of the key-frame header.
  KeyFrameInfo info;
  info.time = 0x3562878F;
  std::array<uint8_t, 16> b{};
  kdframe::WriteKeyFrameHeader(b.data(), info, SizeStyle::kTruncated);
  EXPECT_EQ(b[8], 0x8F);
  EXPECT_EQ(b[9], 0x87);
  EXPECT_EQ(b[10], 0x62);
  EXPECT_EQ(b[11], 0x35);
}

TEST(StreamFrameTest, LocalTimeRoundTrip) {
  // The expected word depends on the zone, so it is fixed here; tzset makes the C library take up
  // the changed variable.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // 2013-05-17 08:30:15 in UTC+8 is 00:30:15 UTC.
  const time_t when = 1368750615;
  EXPECT_EQ(kdframe::PackLocalTime(when), 0x3562878Fu);
  EXPECT_EQ(kdframe::UnpackLocalTime(0x3562878F), when);
  // The checks above are EXPECT, not ASSERT, so this reset runs even when they fail and later
  // tests do not inherit the zone.
  unsetenv("TZ");
  tzset();
}

}  // namespace
