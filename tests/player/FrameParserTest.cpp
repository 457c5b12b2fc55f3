/*
 * Feeds hand-built streams of key, other and audio frames to the parser and checks which frames
 * come out and what it counts as dropped or garbage. The builders put a header in front of a
 * predictable payload, Append joins the frames, and ParseInChunks passes the bytes to one parser
 * in pieces of chosen sizes. The parser keeps an unfinished frame between calls, so most tests
 * repeat the same stream with different cuts and expect the same result. Damaged streams must cost
 * the broken frame alone: parsing goes on at the next good header.
 */
#include "player/stream/FrameParser.h"

#include <gtest/gtest.h>

#include <random>

#include "SDK/include/StreamFrame.h"

using playapi::Frame;
using playapi::FrameParser;

namespace {

// Small synthetic frames: payload bytes that hold no framing start code.
std::vector<uint8_t> Payload(size_t n, uint8_t seed) {
  std::vector<uint8_t> p(n);
  // The values run from 0x10 to 0xEF, so the 0x00 and 0x01 bytes of a start code cannot occur.
  // With seed 1 the payload begins 0x11, 0x18, 0x1F; different seeds make swapped frames visible.
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(0x10 + (i * 7 + seed) % 0xE0);
  return p;
}

// The header takes 16 bytes, so a 300-byte payload gives a 316-byte frame. The expected offsets
// and the cuts in the tests rely on this size.
std::vector<uint8_t> KeyFrame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(16);
  kdframe::KeyFrameInfo info;
  info.width = 704;
  info.height = 576;
  info.frameRate = 25;
  info.time = 0x3562878F;
  info.payloadLength = static_cast<uint32_t>(payload.size());
  kdframe::WriteKeyFrameHeader(out.data(), info, kdframe::SizeStyle::kHighBits);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// These frames have an 8-byte header without size, rate or time; 120 payload bytes give 128 in
// all.
std::vector<uint8_t> OtherFrame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(8);
  kdframe::WriteOtherFrameHeader(out.data(), static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> Audio(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(8);
  // The length is narrowed to 16 bits, so an audio payload has to stay below 65536 bytes for
  // header and data to agree.
  kdframe::WriteAudioHeader(out.data(), kdframe::kTalkCodecAlaw, 2, static_cast<uint16_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// The two vectors must be different objects: inserting a vector's own range into itself is
// undefined.
void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

struct Parsed {
  std::vector<Frame> frames;
  playapi::ParserCounters counters;
};

// Runs the stream through a single parser, starting the chunk list over when it runs out: {15, 1,
// 7} cuts 15, 1, 7, 15, 1, 7 and so on. The list must not be empty, because its size is the
// divisor below, and must hold a size above zero, or the loop would never end. The limit handed to
// the parser is 1 MiB unless a test gives a smaller one.
Parsed ParseInChunks(const std::vector<uint8_t>& stream, const std::vector<size_t>& chunks, uint32_t max = 1 << 20) {
  FrameParser parser(max);
  Parsed out;
  size_t at = 0;
  for (size_t i = 0; at < stream.size(); ++i) {
    const size_t n = std::min(chunks[i % chunks.size()], stream.size() - at);
    // A copy of exactly the delivered bytes, so the address sanitizer sees any read past them.
    std::vector<uint8_t> piece(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
    parser.Feed(piece.data(), piece.size(), out.frames);
    at += n;
  }
  // Read after the last Feed, so the counters cover the whole stream.
  out.counters = parser.Counters();
  return out;
}

// The frames start at bytes 0, 316 and 444, and the stream is 612 bytes long.
std::vector<uint8_t> ThreeFrames() {
  std::vector<uint8_t> s;
  Append(s, KeyFrame(Payload(300, 1)));
  Append(s, OtherFrame(Payload(120, 2)));
  Append(s, Audio(Payload(160, 3)));
  return s;
}

TEST(FrameParser, AnyChunkingGivesTheSameFrames) {
  const std::vector<uint8_t> stream = ThreeFrames();
  // The six-entry list cuts exactly between headers and payloads. {15, 1, 7} holds back the last
  // byte of the key frame header, {17} brings one payload byte along with it, and 4096 is more
  // than the stream holds.
  const std::vector<std::vector<size_t>> chunkings = {
      {stream.size()}, {1}, {2}, {3}, {16, 300, 8, 120, 8, 160}, {15, 1, 7}, {17}, {4096}};
  for (const auto& chunks : chunkings) {
    const Parsed p = ParseInChunks(stream, chunks);
    // This has to stop the test on a mismatch, since the lines below index three frames.
    ASSERT_EQ(p.frames.size(), 3u) << "first chunk " << chunks[0];
    EXPECT_TRUE(p.frames[0].IsKey());
    EXPECT_EQ(p.frames[0].header.key.width, 704);
    EXPECT_EQ(p.frames[0].header.key.time, 0x3562878Fu);
    EXPECT_EQ(p.frames[0].payload, Payload(300, 1));
    EXPECT_EQ(p.frames[1].payload, Payload(120, 2));
    EXPECT_TRUE(p.frames[2].IsAudio());
    EXPECT_EQ(p.frames[2].payload, Payload(160, 3));
    // The offset counts from the start of the stream, not of the chunk: 16 + 300 = 316.
    EXPECT_EQ(p.frames[1].offset, 316u);
    EXPECT_EQ(p.counters.dropped, 0u);
    EXPECT_EQ(p.counters.garbageBytes, 0u);
  }
}

TEST(FrameParser, RandomChunksMatchWholeInput) {
  std::mt19937 rng(7);
  std::vector<uint8_t> stream;
  // Frames 0, 10, 20 and 30 are key frames. The others grow by 13 bytes per step, from 63 to 557,
  // so the cuts keep falling at different places within them.
  for (int i = 0; i < 40; ++i) Append(stream, i % 10 == 0 ? KeyFrame(Payload(900, i)) : OtherFrame(Payload(50 + i * 13, i)));
  const Parsed whole = ParseInChunks(stream, {stream.size()});
  for (int round = 0; round < 20; ++round) {
    std::vector<size_t> chunks;
    // 64 chunks of at most 200 bytes cover no more than 12800 of the 15112 bytes, so the list is
    // used more than once per round.
    for (int i = 0; i < 64; ++i) chunks.push_back(1 + rng() % 200);
    const Parsed p = ParseInChunks(stream, chunks);
    ASSERT_EQ(p.frames.size(), whole.frames.size());
    for (size_t i = 0; i < p.frames.size(); ++i) EXPECT_EQ(p.frames[i].payload, whole.frames[i].payload);
  }
}

// One damaged stream with the exact result expected of it, whatever the chunk size.
struct BadInputCase {
  const char* name;
  std::vector<uint8_t> stream;
  size_t frames;        // good frames expected
  uint64_t dropped;     // impossible headers and truncated frames
  uint64_t garbage;     // skipped bytes
};

std::vector<BadInputCase> BadInputs() {
  std::vector<BadInputCase> cases;
  {
    // The bytes 00 00 02 come close to a start code without being one. These 7 bytes and the
    // single 0x42 further on make the 8 garbage bytes.
    std::vector<uint8_t> s = {0xAA, 0xBB, 0x00, 0x00, 0x02, 0x00, 0x7F};  // 7 bytes, no header
    Append(s, KeyFrame(Payload(50, 1)));
    s.push_back(0x42);
    Append(s, OtherFrame(Payload(20, 2)));
    cases.push_back({"garbage between frames", s, 2, 0, 8});
  }
  {
    std::vector<uint8_t> s(8);
    // The length is far above the 65536 bytes the test allows. Waiting for such a payload would
    // swallow the good frame behind it, so the header has to be given up at once: one drop, and 7
    // of its 8 bytes counted as garbage.
    kdframe::WriteOtherFrameHeader(s.data(), 0xFFFFFFF0u);  // longer than any buffer
    Append(s, OtherFrame(Payload(20, 2)));
    cases.push_back({"impossible length", s, 1, 1, 7});
  }
  {
    std::vector<uint8_t> s = KeyFrame(Payload(50, 1));
    // The header promises 50 bytes but 30 follow. Taken at its word, the parser would use 20 bytes
    // of the next frame as payload and lose that frame too. The 46 bytes of the broken frame count
    // as one drop, not as garbage.
    s.resize(16 + 30);  // payload cut short, next header follows at once
    Append(s, OtherFrame(Payload(20, 2)));
    Append(s, OtherFrame(Payload(25, 3)));
    cases.push_back({"truncated frame", s, 2, 1, 0});
  }
  {
    std::vector<uint8_t> s(8);
    // A zero length is treated like an impossible one: the header is dropped and the search goes
    // on behind its start.
    kdframe::WriteOtherFrameHeader(s.data(), 0);  // a frame without payload
    Append(s, OtherFrame(Payload(20, 2)));
    cases.push_back({"empty frame", s, 1, 1, 7});
  }
  return cases;
}

TEST(FrameParser, BadInputIsDroppedAndCounted) {
  for (const BadInputCase& c : BadInputs()) {
    // Whole input, single bytes and fives have to give equal counts, so nothing may be counted
    // twice when a header is looked at again with more data.
    for (size_t chunk : {c.stream.size(), size_t{1}, size_t{5}}) {
      const Parsed p = ParseInChunks(c.stream, {chunk}, 1 << 16);
      EXPECT_EQ(p.frames.size(), c.frames) << c.name << " chunk " << chunk;
      EXPECT_EQ(p.counters.dropped, c.dropped) << c.name << " chunk " << chunk;
      EXPECT_EQ(p.counters.garbageBytes, c.garbage) << c.name << " chunk " << chunk;
    }
  }
}

TEST(FrameParser, TheVideoFrameAfterALossIsMarked) {
  std::vector<uint8_t> s = OtherFrame(Payload(100, 1));
  Append(s, OtherFrame(Payload(40, 2)));
  s.resize(s.size() - 10);  // the second frame is cut short
  Append(s, Audio(Payload(20, 3)));
  Append(s, OtherFrame(Payload(30, 4)));
  Append(s, OtherFrame(Payload(30, 5)));
  const Parsed p = ParseInChunks(s, {7});
  // The four are the 100-byte frame, the audio frame and the two 30-byte frames; the cut one is
  // missing.
  ASSERT_EQ(p.frames.size(), 4u);
  EXPECT_FALSE(p.frames[0].afterLoss);
  EXPECT_FALSE(p.frames[1].afterLoss);  // the audio frame does not take the mark
  EXPECT_TRUE(p.frames[2].afterLoss);
  EXPECT_FALSE(p.frames[3].afterLoss);
}

TEST(FrameParser, TruncationFoundAcrossChunkBoundary) {
  // The cut-short frame's successor header starts in one call and ends in the next.
  std::vector<uint8_t> s = OtherFrame(Payload(100, 1));
  // 40 of 100 payload bytes remain, so the next header starts at byte 48.
  s.resize(8 + 40);
  Append(s, OtherFrame(Payload(30, 2)));
  // Splits 44 to 47 end the first call inside the old payload, 48 ends it right before the new
  // header, and 49 to 52 leave one to four header bytes in it.
  for (size_t split = 44; split <= 52; ++split) {
    FrameParser parser(1 << 16);
    std::vector<Frame> out;
    std::vector<uint8_t> a(s.begin(), s.begin() + static_cast<long>(split));
    std::vector<uint8_t> b(s.begin() + static_cast<long>(split), s.end());
    parser.Feed(a.data(), a.size(), out);
    parser.Feed(b.data(), b.size(), out);
    ASSERT_EQ(out.size(), 1u) << split;
    EXPECT_EQ(out[0].payload, Payload(30, 2)) << split;
    EXPECT_EQ(parser.Counters().dropped, 1u) << split;
  }
}

TEST(FrameParser, PendingBytesAndReset) {
  const std::vector<uint8_t> frame = OtherFrame(Payload(100, 1));
  FrameParser parser(1 << 16);
  std::vector<Frame> out;
  parser.Feed(frame.data(), 50, out);
  // The 50 bytes are the 8-byte header and 42 bytes of payload, held until the rest arrives.
  EXPECT_EQ(parser.PendingBytes(), 50u);
  parser.Reset();
  EXPECT_EQ(parser.PendingBytes(), 0u);
  parser.Feed(frame.data(), frame.size(), out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(FrameParser, AudioPayloadMayHoldStartCodes) {
  // PCM can contain any byte sequence: only video payloads are checked for cut-short frames.
  std::vector<uint8_t> pcm = {0x00, 0x00, 0x01, 0xFC, 0x05, 0, 0, 0, 0x11, 0x22};
  std::vector<uint8_t> s = Audio(pcm);
  // Chunks of three put the first zero of the embedded start code in one call and the rest in the
  // next, so the search across calls is tried on audio too.
  const Parsed p = ParseInChunks(s, {3});
  ASSERT_EQ(p.frames.size(), 1u);
  EXPECT_EQ(p.frames[0].payload, pcm);
}

}  // namespace
