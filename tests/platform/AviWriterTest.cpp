/*
 * Writes AVI files with AviWriter and checks them from outside: libavformat opens the finished
 * file and has to find the same streams, key frames and bytes that went in. The helpers build the
 * stream descriptions and the little-endian format blocks that CreateStream takes. A writer goes
 * through Open, CreateStream, WriteSample and Close in that order, and the later tests check the
 * result codes for calls made out of order, for bad arguments and for a full disk.
 */
#include "platform/AviWriter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::AviResult;
using platform::AviStreamInfo;
using platform::AviWriter;
using Bytes = std::vector<uint8_t>;

// The process id in the name keeps test runs that go on at the same time from writing to the same
// file.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + "_" + name;
}

// Low byte first, whatever the host's byte order. The caller must have sized the buffer, as
// nothing here checks that both bytes fit.
void Le16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// For example, 640 is 0x280 and is stored as 80 02 00 00.
void Le32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The scale keeps its default here, and the first test expects the rate to come back as 25 frames
// per second. The buffer size allows three bytes per pixel, 921600 for 640 by 480. Width and
// height must fit in 16 signed bits because of the frame rectangle.
AviStreamInfo VideoInfo(int width, int height, int rate) {
  AviStreamInfo info;
  std::memcpy(info.type, "vids", 4);
  std::memcpy(info.handler, "h264", 4);
  info.rate = static_cast<uint32_t>(rate);
  info.suggestedBufferSize = static_cast<uint32_t>(width * height * 3);
  info.frameRight = static_cast<int16_t>(width);
  info.frameBottom = static_cast<int16_t>(height);
  return info;
}

// Laid out as a BITMAPINFOHEADER: its own size of 40, width, height, one plane, 24 bits per pixel,
// the codec's four characters and the image size. The remaining fields stay zero.
Bytes BitmapHeader(int width, int height) {
  Bytes b(40, 0);
  Le32(b, 0, 40);
  Le32(b, 4, static_cast<uint32_t>(width));
  Le32(b, 8, static_cast<uint32_t>(height));
  Le16(b, 12, 1);
  Le16(b, 14, 24);
  std::memcpy(&b[16], "h264", 4);
  Le32(b, 20, static_cast<uint32_t>(width * height * 3));
  return b;
}

// The rate is divided by the scale, so 16000 over 2 gives 8000 samples per second, in agreement
// with WaveFormat. One mono 16-bit sample takes 2 bytes.
AviStreamInfo AudioInfo() {
  AviStreamInfo info;
  std::memcpy(info.type, "auds", 4);
  std::memcpy(info.handler, ".pcm", 4);
  info.scale = 2;
  info.rate = 16000;
  info.sampleSize = 2;
  return info;
}

// Laid out as a WAVEFORMATEX for PCM: one channel, 8000 samples and 16000 bytes per second, 2
// bytes per block, 16 bits per sample. The last two bytes stay zero because no extra data follows.
Bytes WaveFormat() {
  Bytes b(18, 0);
  Le16(b, 0, 1);
  Le16(b, 2, 1);
  Le32(b, 4, 8000);
  Le32(b, 8, 16000);
  Le16(b, 12, 2);
  Le16(b, 14, 16);
  return b;
}

struct Packet {
  int stream;
  Bytes data;
  bool key;
};

TEST(AviWriterTest, FileReadsBackThroughLibavformat) {
  const std::string path = TempPath("both.avi");
  AviWriter writer;
  ASSERT_EQ(writer.Open(path), AviResult::kOk);
  int video = -1;
  const Bytes bitmap = BitmapHeader(640, 480);
  ASSERT_EQ(writer.CreateStream(VideoInfo(640, 480, 25), bitmap.data(), bitmap.size(), &video), AviResult::kOk);
  EXPECT_EQ(video, 0);
  // Odd sizes check the chunk padding; the audio stream is created after video was written.
  const std::vector<Packet> written = {
      {0, Bytes(1001, 0x11), true}, {0, Bytes(300, 0x22), false},  {1, Bytes(320, 0x33), false},
      {0, Bytes(77, 0x44), false},  {1, Bytes(320, 0x55), false},  {0, Bytes(500, 0x66), true},
  };
  // Stays -1 until the first audio packet comes up in the loop, which is the third one, after two
  // video frames.
  int audio = -1;
  for (const Packet& p : written) {
    if (p.stream == 1 && audio < 0) {
      const Bytes wave = WaveFormat();
      ASSERT_EQ(writer.CreateStream(AudioInfo(), wave.data(), wave.size(), &audio), AviResult::kOk);
      EXPECT_EQ(audio, 1);
    }
    ASSERT_EQ(writer.WriteSample(p.stream, p.data.data(), p.data.size(), p.key), AviResult::kOk);
  }
  // The reader opens the path only after this, so it sees a finished file.
  ASSERT_EQ(writer.Close(), AviResult::kOk);

  AVFormatContext* ctx = nullptr;
  ASSERT_EQ(avformat_open_input(&ctx, path.c_str(), nullptr, nullptr), 0);
  EXPECT_STREQ(ctx->iformat->name, "avi");
  ASSERT_EQ(ctx->nb_streams, 2u);
  const AVCodecParameters* v = ctx->streams[0]->codecpar;
  EXPECT_EQ(v->codec_type, AVMEDIA_TYPE_VIDEO);
  EXPECT_EQ(v->codec_id, AV_CODEC_ID_H264);
  EXPECT_EQ(v->width, 640);
  EXPECT_EQ(v->height, 480);
  // The larger of 1 and the denominator avoids a division by zero when libavformat found no frame
  // rate.
  EXPECT_EQ(ctx->streams[0]->avg_frame_rate.num / std::max(1, ctx->streams[0]->avg_frame_rate.den), 25);
  EXPECT_EQ(ctx->streams[0]->nb_frames, 4);
  const AVCodecParameters* a = ctx->streams[1]->codecpar;
  EXPECT_EQ(a->codec_type, AVMEDIA_TYPE_AUDIO);
  EXPECT_EQ(a->codec_id, AV_CODEC_ID_PCM_S16LE);
  EXPECT_EQ(a->sample_rate, 8000);
  EXPECT_EQ(a->ch_layout.nb_channels, 1);

  // The index flags the key frames (the packets' own flags come from parsing the payload).
  ASSERT_EQ(avformat_index_get_entries_count(ctx->streams[0]), 4);
  // The key flags of the four video packets in the order written: 1001, 300, 77 and 500 bytes.
  const bool keys[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((avformat_index_get_entry(ctx->streams[0], i)->flags & AVINDEX_KEYFRAME) != 0, keys[i]) << i;
  }
  // Every sample comes back in order with its bytes.
  std::vector<Packet> video_back, audio_back;
  AVPacket* pkt = av_packet_alloc();
  while (av_read_frame(ctx, pkt) >= 0) {
    // The bytes are copied because the packet's buffer is given up by the unref below. The key
    // flag is a filler and isn't compared.
    Packet p{pkt->stream_index, Bytes(pkt->data, pkt->data + pkt->size), false};
    (p.stream == 0 ? video_back : audio_back).push_back(p);
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&ctx);
  std::vector<Packet> video_sent, audio_sent;
  for (const Packet& p : written) (p.stream == 0 ? video_sent : audio_sent).push_back(p);
  ASSERT_EQ(video_back.size(), video_sent.size());
  for (size_t i = 0; i < video_sent.size(); ++i) {
    EXPECT_EQ(video_back[i].data, video_sent[i].data) << i;
  }
  // Audio is compared as one run of 640 bytes, since a demuxer may cut PCM into packets of other
  // sizes than the two chunks of 320 that were written.
  Bytes audio_all, audio_sent_all;
  for (const Packet& p : audio_back) audio_all.insert(audio_all.end(), p.data.begin(), p.data.end());
  for (const Packet& p : audio_sent) audio_sent_all.insert(audio_sent_all.end(), p.data.begin(), p.data.end());
  EXPECT_EQ(audio_all, audio_sent_all);
  std::remove(path.c_str());
}

TEST(AviWriterTest, RefusesWhatItCannotWrite) {
  AviWriter writer;
  const Bytes bitmap = BitmapHeader(16, 16);
  const Bytes frame(10, 1);
  int stream = -1;
  EXPECT_EQ(writer.WriteSample(0, frame.data(), frame.size(), true), AviResult::kNotOpen);
  EXPECT_EQ(writer.CreateStream(VideoInfo(16, 16, 25), bitmap.data(), bitmap.size(), &stream), AviResult::kNotOpen);
  EXPECT_EQ(writer.Close(), AviResult::kNotOpen);
  // The failed open must leave the writer closed and still usable, as the same object opens a real
  // file next.
  EXPECT_EQ(writer.Open("/nonexistent-folder/x.avi"), AviResult::kIoError);
  EXPECT_FALSE(writer.IsOpen());

  const std::string path = TempPath("refuse.avi");
  ASSERT_EQ(writer.Open(path), AviResult::kOk);
  EXPECT_EQ(writer.WriteSample(0, frame.data(), frame.size(), true), AviResult::kInvalidArgument);
  EXPECT_EQ(writer.CreateStream(VideoInfo(16, 16, 25), nullptr, 0, &stream), AviResult::kInvalidArgument);
  ASSERT_EQ(writer.CreateStream(VideoInfo(16, 16, 25), bitmap.data(), bitmap.size(), &stream), AviResult::kOk);
  // The first 18 bytes of the bitmap header stand in for a wave format. Their content doesn't
  // matter here, just that a second stream is accepted and a third refused.
  ASSERT_EQ(writer.CreateStream(AudioInfo(), bitmap.data(), 18, &stream), AviResult::kOk);
  EXPECT_EQ(writer.CreateStream(AudioInfo(), bitmap.data(), 18, &stream), AviResult::kTooManyStreams);
  // With two streams the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(writer.WriteSample(2, frame.data(), frame.size(), true), AviResult::kInvalidArgument);
  EXPECT_EQ(writer.WriteSample(-1, frame.data(), frame.size(), true), AviResult::kInvalidArgument);
  EXPECT_EQ(writer.Close(), AviResult::kOk);
  EXPECT_EQ(writer.WriteSample(0, frame.data(), frame.size(), true), AviResult::kNotOpen);
  std::remove(path.c_str());
}

TEST(AviWriterTest, FullDiskIsReported) {
  AviWriter writer;
  // On Linux this device opens normally and fails writes with "no space left", so the error has to
  // surface later than Open.
  ASSERT_EQ(writer.Open("/dev/full"), AviResult::kOk);
  const Bytes bitmap = BitmapHeader(16, 16);
  int stream = -1;
  ASSERT_EQ(writer.CreateStream(VideoInfo(16, 16, 25), bitmap.data(), bitmap.size(), &stream), AviResult::kOk);
  const Bytes big(1 << 16, 7);
  EXPECT_EQ(writer.WriteSample(stream, big.data(), big.size(), true), AviResult::kDiskFull);
  // Any error will do here; the test leaves open which one Close gives after a failed write.
  EXPECT_NE(writer.Close(), AviResult::kOk);
}

}  // namespace
