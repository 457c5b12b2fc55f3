/*
 * Checks the two record writers, one that stores frames as they are and one that builds an AVI
 * file. Both are opened, given frames or raw stream bytes, and closed; the results are then read
 * back by file size, through libavformat or with the ffprobe program. The raw writer uses the
 * header it is handed, while the AVI writer uses the picture size and rate passed along with the
 * frame. Writing before opening or after closing is refused.
 */
#include "SDK/Dunmar/AviConver.h"
#include "SDK/Dunmar/FileNoConvert.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/include/StreamFrame.h"
#include "tests/SDK/Dunmar/Ffprobe.h"
#include "sim/Ustrel/UstrelContainer.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string TempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + "_" + name;
}

// The frame only points to the payload, so the byte vector must live as long as the frame is used;
// do not pass a temporary. The size and audio fields are filled for both kinds.
StreamParserFrame Frame(int kind, int subKind, const Bytes& payload) {
  StreamParserFrame f{};
  f.kind = kind;
  f.videoKind = subKind;
  f.payload = payload.data();
  f.length = static_cast<int32_t>(payload.size());
  f.width = 352;
  f.height = 288;
  f.frameRate = 25;
  f.audioCode = 14;
  f.bitsPerSample = 16;
  f.sampleRate = 8000;
  return f;
}

// Sees only what has reached the file, not bytes still in the writer's buffer, which is what makes
// the flush visible. Returns -1 if the file cannot be examined.
long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Each write adds 12 bytes, 8 of header and 4 of payload. The size on disk therefore goes from 0
// to 480 at the 40th write, stays there through the 79th and reaches 960 at the 80th.
TEST(FileNoConvertTest, WritesHeaderAndPayloadAndFlushesEvery40Writes) {
  const std::string path = TempPath("raw.dat");
  CFileNoConvert writer;
  const uint8_t header[8] = {0, 0, 1, 0xFC, 4, 0, 0, 0};
  const Bytes payload = {1, 2, 3, 4};
  const StreamParserFrame frame = Frame(1, 1, payload);
  EXPECT_EQ(writer.WriteFrame(header, 8, 0, 0, 0, &frame), dunmar::kWriteRefused);  // not open yet
  ASSERT_EQ(writer.Open(path.c_str(), false), 0);
  for (int i = 1; i <= 80; ++i) {
    ASSERT_EQ(writer.WriteFrame(header, 8, 0, 0, 0, &frame), 0);
    // Small frames stay in the file's buffer until every 40th write flushes them.
    if (i == 39) {
      EXPECT_EQ(FileSize(path), 0);
    }
    if (i == 40) {
      EXPECT_EQ(FileSize(path), 40 * 12);
    }
    if (i == 79) {
      EXPECT_EQ(FileSize(path), 40 * 12);
    }
    if (i == 80) {
      EXPECT_EQ(FileSize(path), 80 * 12);
    }
  }
  int written = -1;
  const Bytes raw = {9, 9, 9};
  EXPECT_EQ(writer.WriteRaw(raw.data(), 3, &written), 0);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(writer.Close(), 0);
  // The three raw bytes are on disk once the file is closed.
  EXPECT_EQ(FileSize(path), 80 * 12 + 3);
  EXPECT_EQ(writer.WriteFrame(header, 8, 0, 0, 0, &frame), dunmar::kWriteRefused);  // closed
  EXPECT_EQ(writer.WriteRaw(raw.data(), 3, &written), dunmar::kWriteRefused);
  // A refused write must reset the count, which still held 3 from the write before.
  EXPECT_EQ(written, 0);
  std::remove(path.c_str());
}

TEST(FileNoConvertTest, OpenFailuresAndFullDisk) {
  CFileNoConvert writer;
  // The raw writer does not create folders.
  EXPECT_EQ(writer.Open(TempPath("missing-folder/x.dat").c_str(), false), dunmar::kWriteRefused);
  // Opening this device works and only writing fails, so the error must come from the write calls.
  ASSERT_EQ(writer.Open("/dev/full", false), 0);
  // The length in the last four bytes, low byte first, is 0x00010000, matching the 64 KiB payload.
  // A payload this large does not wait in the buffer, so the error shows at once.
  const uint8_t header[8] = {0, 0, 1, 0xFC, 0, 0, 1, 0};
  const Bytes payload(64 * 1024, 7);
  const StreamParserFrame frame = Frame(1, 1, payload);
  EXPECT_EQ(writer.WriteFrame(header, 8, 0, 0, 0, &frame), dunmar::kWriteDiskFull);
  int written = -1;
  EXPECT_EQ(writer.WriteRaw(payload.data(), static_cast<int>(payload.size()), &written), dunmar::kWriteDiskFull);
  EXPECT_EQ(written, 0);
}

// The defaults describe a file that could not be opened, so a broken file fails the comparisons
// instead of crashing the test.
struct AviContents {
  int streams = 0;
  AVCodecID video = AV_CODEC_ID_NONE;
  int width = 0, height = 0;
  AVCodecID audio = AV_CODEC_ID_NONE;
  int sampleRate = 0;
  int64_t bitRate = 0;
  int blockAlign = 0;
  int videoPackets = 0;
  std::vector<bool> keys;
  Bytes pcm;
};

// Takes the stream properties as they stand right after opening, then reads all packets to count
// the video ones and join the audio bytes.
AviContents ReadAvi(const std::string& path) {
  AviContents out;
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) != 0) return out;
  out.streams = static_cast<int>(ctx->nb_streams);
  // Packets carry an index of 0 or more, so -1 matches none if a stream is missing.
  int videoIndex = -1, audioIndex = -1;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVCodecParameters* p = ctx->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      videoIndex = static_cast<int>(i);
      out.video = p->codec_id;
      out.width = p->width;
      out.height = p->height;
      const int n = avformat_index_get_entries_count(ctx->streams[i]);
      for (int e = 0; e < n; ++e) {
        // Key flags come from the file's index, not from the video data, so they show what the
        // writer stored there.
        out.keys.push_back((avformat_index_get_entry(ctx->streams[i], e)->flags & AVINDEX_KEYFRAME) != 0);
      }
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      audioIndex = static_cast<int>(i);
      out.audio = p->codec_id;
      out.sampleRate = p->sample_rate;
      out.bitRate = p->bit_rate;
      out.blockAlign = p->block_align;
    }
  }
  AVPacket* pkt = av_packet_alloc();
  while (av_read_frame(ctx, pkt) >= 0) {
    if (pkt->stream_index == videoIndex) ++out.videoPackets;
    if (pkt->stream_index == audioIndex) out.pcm.insert(out.pcm.end(), pkt->data, pkt->data + pkt->size);
    // Gives up the packet's data before the same packet is filled again; without it each read
    // would leak.
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&ctx);
  return out;
}

TEST(AviConverTest, StartsAtTheFirstKeyFrameAndDecodesAlawToPcm) {
  const std::string path = TempPath("sub/folder/clip.avi");
  CAVIConver writer;
  ASSERT_EQ(writer.Open(path.c_str(), false), 0);  // the missing folders are created
  // The video bytes are only a start code and a few more; nothing here decodes a picture. Named
  // vectors keep the payloads alive for the frames below.
  const Bytes p = {0, 0, 0, 1, 0x41, 0x9A}, i = {0, 0, 0, 1, 0x65, 0x88}, a(160, 0xD5);
  const StreamParserFrame other = Frame(1, 1, p), key = Frame(1, 0, i), audio = Frame(2, 0, a);
  // Before the first key frame, P-frames and audio are refused.
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &other), dunmar::kWriteRefused);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &audio), dunmar::kWriteRefused);
  // The key frame opens the file for everything after it; the same kinds of frame that were
  // refused above are now accepted.
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &key), 0);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &other), 0);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &audio), 0);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &other), 0);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &audio), 0);
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(writer.WriteFrame(nullptr, 0, 352, 288, 25, &key), dunmar::kWriteRefused);

  const AviContents avi = ReadAvi(path);
  EXPECT_EQ(avi.streams, 2);
  EXPECT_EQ(avi.video, AV_CODEC_ID_H264);
  EXPECT_EQ(avi.width, 352);
  EXPECT_EQ(avi.height, 288);
  // The key frame and the two later P-frames; the one refused at the start must not appear.
  EXPECT_EQ(avi.videoPackets, 3);
  EXPECT_EQ(avi.keys, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(avi.audio, AV_CODEC_ID_PCM_S16LE);
  EXPECT_EQ(avi.sampleRate, 8000);
  // 8000 samples of 2 bytes each make 16000 bytes per second, or 128000 bits.
  EXPECT_EQ(avi.bitRate, 16000 * 8);  // 16000 average bytes per second
  EXPECT_EQ(avi.blockAlign, 2);
  // 160 A-law bytes became 320 bytes of PCM per frame: 0xD5 is the sample 8.
  ASSERT_EQ(avi.pcm.size(), 640u);
  // The sample 8 is stored low byte first, as 8 and 0.
  EXPECT_EQ(avi.pcm[0], 8);
  EXPECT_EQ(avi.pcm[1], 0);
  // A second reader besides libavformat's own calls. The ffprobe program must be installed;
  // without it the text is empty and both searches fail.
  const std::string probed = ProbeStreams(path);
  EXPECT_NE(probed.find("h264,352,288"), std::string::npos) << probed;
  EXPECT_NE(probed.find("pcm_s16le,8000"), std::string::npos) << probed;
  std::remove(path.c_str());
}

TEST(AviConverTest, WriteRawParsesWithItsOwnParser) {
  const std::string path = TempPath("raw.avi");
  CAVIConver writer;
  ASSERT_EQ(writer.Open(path.c_str(), true), 0);
  Bytes stream;
  ustrel::ContainerFrame key;
  key.kind = 1;
  key.videoKind = 0;
  key.frameRate = 25;
  key.width = 176;
  key.height = 144;
  // Copied from the key frame, so the two differ in their kind alone.
  ustrel::ContainerFrame other = key;
  other.videoKind = 1;
  const Bytes payload = {0, 0, 0, 1, 0x65, 1, 2, 3};
  // Comes before the key frame on purpose: it is parsed but not written, so three frames in give
  // two packets out.
  ustrel::AppendFrame(other, payload.data(), 8, &stream);
  ustrel::AppendFrame(key, payload.data(), 8, &stream);
  ustrel::AppendFrame(other, payload.data(), 8, &stream);
  int written = 0;
  EXPECT_EQ(writer.WriteRaw(stream.data(), static_cast<int>(stream.size()), &written), 0);
  // Counts the input bytes taken, including those of the frame that was left out.
  EXPECT_EQ(written, static_cast<int>(stream.size()));
  writer.Close();
  const AviContents avi = ReadAvi(path);
  // No size is passed to WriteRaw, so 176 can only come from the parsed container header.
  EXPECT_EQ(avi.width, 176);
  EXPECT_EQ(avi.videoPackets, 2);
  std::remove(path.c_str());
}

TEST(AviConverTest, PathWithoutFolderCreatesNoFolder) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // A bare file name is relative to the working directory, so the test moves to the temporary
  // folder first. That directory belongs to the whole process and is set back at the end.
  ASSERT_EQ(chdir(::testing::TempDir().c_str()), 0);
  const std::string name = std::to_string(getpid()) + "_plain.avi";
  CAVIConver writer;
  EXPECT_EQ(writer.Open(name.c_str(), false), 0);
  writer.Close();
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  // A folder created under the file's name would also pass the stat call above; this tells the two
  // apart.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  std::remove(name.c_str());
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
