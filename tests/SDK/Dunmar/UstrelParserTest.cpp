/*
 * Checks the stream parser that turns container bytes into frames, through its plain C interface.
 * Bytes go in with InputData, and GetNextFrame is called until it returns null, which means that
 * the buffered bytes hold no further complete frame. Most checks use the same three-frame stream
 * and expect the same result however it is cut or whatever comes before it. The parser is created
 * and destroyed by the caller.
 */
#include "sim/Ustrel/Ustrel.h"
#include "sim/Ustrel/UstrelContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Owns a copy of the payload, so results can be compared after more input or after the parser is
// gone. Drain fills it by position and nearly all fields are integers, so a changed order would
// compile and mix up values.
struct Parsed {
  int kind, videoKind, audioCode, length, width, height, rate, year, second, bits, sampleRate;
  Bytes payload;
};

ustrel::ContainerFrame Video(bool key) {
  ustrel::ContainerFrame f;
  f.kind = 1;
  f.videoKind = key ? 0 : 1;
  f.year = 2016;
  f.month = 10;
  f.day = 12;
  f.hour = 10;
  f.minute = 33;
  f.second = 8;
  f.frameRate = 25;
  f.width = 1920;
  f.height = 1080;
  return f;
}

ustrel::ContainerFrame Audio() {
  ustrel::ContainerFrame f;
  f.kind = 2;
  f.audioCode = ustrel::kAudioAlaw;
  f.audioBits = 16;
  f.sampleRate = 8000;
  return f;
}

// Three frames: a key frame, an other frame and an audio block.
Bytes ThreeFrames() {
  Bytes out;
  const Bytes key(1000, 0x65), other(77, 0x41), audio(160, 0xD5);
  // The payloads differ in length and fill byte, so a frame cut short or mixed with its neighbour
  // is noticed.
  ustrel::AppendFrame(Video(true), key.data(), key.size(), &out);
  ustrel::AppendFrame(Video(false), other.data(), other.size(), &out);
  ustrel::AppendFrame(Audio(), audio.data(), audio.size(), &out);
  return out;
}

std::vector<Parsed> Drain(void* parser) {
  std::vector<Parsed> out;
  // The payload is copied before the next call, so nothing here relies on a frame staying valid
  // beyond it.
  while (StreamParserFrame* f = STREAM_PARSER_GetNextFrame(parser)) {
    out.push_back({f->kind, f->videoKind, f->audioCode, f->length, f->width, f->height, f->frameRate, f->year,
                   f->second, f->bitsPerSample, f->sampleRate, Bytes(f->payload, f->payload + f->length)});
  }
  return out;
}

// A wrong count ends only this function, before it reads entries that are not there; the calling
// test goes on.
void ExpectThreeFrames(const std::vector<Parsed>& got) {
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, STREAM_FRAME_VIDEO);
  EXPECT_EQ(got[0].videoKind, STREAM_VIDEO_KEY);
  EXPECT_EQ(got[0].payload, Bytes(1000, 0x65));
  EXPECT_EQ(got[0].width, 1920);
  EXPECT_EQ(got[0].height, 1080);
  EXPECT_EQ(got[0].rate, 25);
  EXPECT_EQ(got[0].year, 2016);
  EXPECT_EQ(got[0].second, 8);
  EXPECT_EQ(got[1].videoKind, STREAM_VIDEO_OTHER);
  EXPECT_EQ(got[1].payload, Bytes(77, 0x41));
  EXPECT_EQ(got[2].kind, STREAM_FRAME_AUDIO);
  EXPECT_EQ(got[2].audioCode, ustrel::kAudioAlaw);
  EXPECT_EQ(got[2].bits, 16);
  EXPECT_EQ(got[2].sampleRate, 8000);
  EXPECT_EQ(got[2].payload, Bytes(160, 0xD5));
}

TEST(StreamParserTest, FramesSurviveAnyCut) {
  const Bytes stream = ThreeFrames();
  // Cut the stream into two runs at every position, and into runs of a few fixed sizes.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // Each position gets a new parser, so leftovers from one cut cannot help the next. Cuts at 0
    // and at the full size also feed an empty run, which must be accepted.
    void* parser = STREAM_PARSER_Create(0, 0);
    ASSERT_EQ(STREAM_PARSER_InputData(parser, stream.data(), static_cast<int>(cut)), STREAM_PARSER_OK);
    // Draining between the two runs makes the parser look at an incomplete frame and keep it,
    // instead of finding everything in place later.
    std::vector<Parsed> got = Drain(parser);
    ASSERT_EQ(STREAM_PARSER_InputData(parser, stream.data() + cut, static_cast<int>(stream.size() - cut)),
              STREAM_PARSER_OK);
    const std::vector<Parsed> rest = Drain(parser);
    got.insert(got.end(), rest.begin(), rest.end());
    SCOPED_TRACE(cut);
    ExpectThreeFrames(got);
    STREAM_PARSER_Destroy(parser);
  }
  // The length field ends at byte 28 of the header, so runs of 27, 28 and 29 stop just before, at
  // and after its end. Single bytes make every position a border.
  for (size_t run : {1u, 3u, 27u, 28u, 29u, 500u}) {
    SCOPED_TRACE(run);
    void* parser = STREAM_PARSER_Create(0, 0);
    std::vector<Parsed> got;
    for (size_t at = 0; at < stream.size(); at += run) {
      const size_t n = std::min(run, stream.size() - at);
      ASSERT_EQ(STREAM_PARSER_InputData(parser, stream.data() + at, static_cast<int>(n)), STREAM_PARSER_OK);
      const std::vector<Parsed> more = Drain(parser);
      got.insert(got.end(), more.begin(), more.end());
    }
    ExpectThreeFrames(got);
    STREAM_PARSER_Destroy(parser);
  }
}

TEST(StreamParserTest, SkipsWhatIsNotAFrame) {
  struct Case {
    const char* name;
    Bytes prefix;
  };
  Bytes badLength;
  ustrel::AppendFrame(Video(true), nullptr, 0, &badLength);
  // Bytes 24 to 27 hold the payload length, low byte first, here 0x7FFFFFFF. A parser that
  // believed it would wait for data that never comes and never reach the good frames.
  badLength[24] = 0xFF;  // announces far more than any frame may hold
  badLength[25] = 0xFF;
  badLength[26] = 0xFF;
  badLength[27] = 0x7F;
  Bytes badKind;
  ustrel::AppendFrame(Video(true), nullptr, 0, &badKind);
  // Byte 4 is the frame kind; the frames built here use 1 for video and 2 for audio.
  badKind[4] = 9;
  const Case cases[] = {
      {"garbage", Bytes(100, 0x11)},
      {"partial magic", {'S', 'K', 'F', 'S', 'K'}},
      {"corrupt length", badLength},
      {"unknown kind", badKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes input = c.prefix;
    const Bytes frames = ThreeFrames();
    input.insert(input.end(), frames.begin(), frames.end());
    void* parser = STREAM_PARSER_Create(0, 0);
    ASSERT_EQ(STREAM_PARSER_InputData(parser, input.data(), static_cast<int>(input.size())), STREAM_PARSER_OK);
    // Exactly three frames must come out: the bad prefix yields none and takes nothing from the
    // real ones behind it.
    ExpectThreeFrames(Drain(parser));
    STREAM_PARSER_Destroy(parser);
  }
}

TEST(StreamParserTest, RefusesBadArgumentsAndOverflow) {
  void* parser = STREAM_PARSER_Create(0, 0);
  const uint8_t byte = 0;
  EXPECT_EQ(STREAM_PARSER_InputData(nullptr, &byte, 1), STREAM_PARSER_BAD_ARGUMENT);
  EXPECT_EQ(STREAM_PARSER_InputData(parser, nullptr, 1), STREAM_PARSER_BAD_ARGUMENT);
  EXPECT_EQ(STREAM_PARSER_InputData(parser, &byte, -1), STREAM_PARSER_BAD_ARGUMENT);
  // A null pointer is accepted when the length is zero, since there is nothing to read.
  EXPECT_EQ(STREAM_PARSER_InputData(parser, nullptr, 0), STREAM_PARSER_OK);
  EXPECT_EQ(STREAM_PARSER_GetNextFrame(nullptr), nullptr);
  // A caller that never takes frames out hits the buffer limit; taking them out frees room.
  const Bytes frames = ThreeFrames();
  // Zeros form no frame, so they only fill the buffer behind the three real frames.
  const Bytes chunk(1 << 20, 0);
  int result = STREAM_PARSER_OK;
  size_t buffered = 0;
  ASSERT_EQ(STREAM_PARSER_InputData(parser, frames.data(), static_cast<int>(frames.size())), STREAM_PARSER_OK);
  buffered += frames.size();
  // The second condition ends the loop even if the parser never refuses; the check below then
  // fails instead of the test running on. The count also includes the chunk that was refused.
  while (result == STREAM_PARSER_OK && buffered <= ustrel::kMaxBuffered) {
    result = STREAM_PARSER_InputData(parser, chunk.data(), static_cast<int>(chunk.size()));
    buffered += chunk.size();
  }
  EXPECT_EQ(result, STREAM_PARSER_BUFFER_FULL);
  // A refused chunk must leave what was buffered before it intact.
  ExpectThreeFrames(Drain(parser));
  // The same size that was refused now fits, because draining also got rid of the zeros.
  EXPECT_EQ(STREAM_PARSER_InputData(parser, chunk.data(), static_cast<int>(chunk.size())), STREAM_PARSER_OK);
  STREAM_PARSER_Destroy(parser);
  // Destroying null must do nothing, so callers need no check of their own.
  STREAM_PARSER_Destroy(nullptr);
}

}  // namespace
