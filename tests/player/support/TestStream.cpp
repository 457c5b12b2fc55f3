/*
 * Makes test video in memory and packs it for the players under test. A painter callback fills the
 * Y, U and V planes of each picture, libx264 encodes them, and the resulting access units are
 * either joined behind kdframe headers into a raw stream or muxed into an AVI file. The two
 * ready-made contents differ just in their painter and share one encoding loop. Small helpers for
 * checksums, whole-file reads and writes and a temporary folder complete the set.
 */
#include "tests/player/support/TestStream.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "SDK/include/StreamFrame.h"

namespace playtest {

// Returns an empty vector when libx264 is absent or refuses the settings, so callers should check
// for frames. gop must not be zero, because the loop takes i % gop.
std::vector<EncodedFrame> EncodeH264With(int width, int height, int count, int gop, const Painter& paint) {
  std::vector<EncodedFrame> out;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) return out;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = width;
  ctx->height = height;
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->time_base = AVRational{1, 25};
  ctx->gop_size = gop;
  // Without B-frames the packets come out in display order, which lets WriteAvi use the frame
  // index as both pts and dts.
  ctx->max_b_frames = 0;
  // x264's output can vary with its thread count; one thread keeps it independent of the machine's
  // cores.
  ctx->thread_count = 1;
  av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
  av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
  // With scenecut off, x264 adds no key frames at content changes, so their places follow from gop
  // alone.
  av_opt_set(ctx->priv_data, "x264-params", "keyint_min=1:scenecut=0:log=-1", 0);
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return out;
  }
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  av_frame_get_buffer(frame, 0);
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    // A negative result means the encoder wants more input or, after the flush, has nothing left.
    // The bytes are copied out before the unref releases them.
    while (avcodec_receive_packet(ctx, packet) >= 0) {
      out.push_back(EncodedFrame{std::vector<uint8_t>(packet->data, packet->data + packet->size),
                                 (packet->flags & AV_PKT_FLAG_KEY) != 0});
      av_packet_unref(packet);
    }
  };
  for (int i = 0; i < count; ++i) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is painted over.
    av_frame_make_writable(frame);
    paint(i, frame->data, frame->linesize);
    frame->pts = i;
    // Forces the key frames: with gop 10 and count 25 they are frames 0, 10 and 20.
    frame->pict_type = (i % gop == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    avcodec_send_frame(ctx, frame);
    drain();
  }
  // A null frame starts the flush; the drain after it collects whatever the encoder still held.
  avcodec_send_frame(ctx, nullptr);
  drain();
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return out;
}

std::vector<EncodedFrame> EncodeH264(int width, int height, int count, int gop, int seed) {
  return EncodeH264With(width, height, count, gop, [&](int i, uint8_t* const* planes, const int* pitches) {
    // A diagonal ramp that moves by frame, a block whose place depends on the seed.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The cast wraps modulo 256: x = 100, y = 100, i = 20, seed = 1 gives 300, stored as 44.
        planes[0][y * pitches[0] + x] = static_cast<uint8_t>(x + y + i * 3 + seed * 40);
      }
    }
    for (int y = 0; y < height / 2; ++y) {
      for (int x = 0; x < width / 2; ++x) {
        // Blocks are 8x8 chroma samples, in one of four columns and one of four rows. With seed 0
        // they fill rows 0-7 in frame 0 and rows 24-31 in frame 1, so they move up as i grows.
        const bool block = (x / 8 + seed) % 4 == 0 && (y / 8 + i) % 4 == 0;
        planes[1][y * pitches[1] + x] = static_cast<uint8_t>(block ? 200 : 128 + seed);
        planes[2][y * pitches[2] + x] = static_cast<uint8_t>(block ? 60 : 128 - seed);
      }
    }
  });
}

namespace {

// A fixed pseudo-random value per place.
uint8_t Hash(int x, int y, int salt) {
  // Unsigned arithmetic, so overflow wraps by definition and the same inputs give the same byte on
  // every run.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  // The shifts fold high bits down into the low byte, the only part returned.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<uint8_t>(h);
}

}  // namespace

std::vector<EncodedFrame> EncodeCameraLikeH264(int width, int height, int count, int gop, int seed) {
  return EncodeH264With(width, height, count, gop, [&](int i, uint8_t* const* planes, const int* pitches) {
    // Texture in 4x4 patches that pans two pixels a frame, with a little sensor noise on top.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Lies in 64..191, so with noise of -6..6 the sum stays in 58..197 and the cast below
        // never wraps.
        const int texture = Hash((x + 2 * i) / 4, y / 4, seed) / 2 + 64;
        // The frame number is part of the salt, so the noise changes with each frame while the
        // texture just moves.
        const int noise = Hash(x, y, i + seed * 1000) % 13 - 6;
        planes[0][y * pitches[0] + x] = static_cast<uint8_t>(texture + noise);
      }
    }
    for (int y = 0; y < height / 2; ++y) {
      for (int x = 0; x < width / 2; ++x) {
        // Chroma has half the luma resolution, so one sample a frame keeps pace with the two-pixel
        // luma pan. Values stay in 96..159.
        planes[1][y * pitches[1] + x] = static_cast<uint8_t>(Hash((x + i) / 4, y / 4, seed + 1) / 4 + 96);
        planes[2][y * pitches[2] + x] = static_cast<uint8_t>(Hash((x + i) / 4, y / 4, seed + 2) / 4 + 96);
      }
    }
  });
}

uint32_t TimeWord(int year, int month, int day, int hour, int minute, int second) {
  return kdframe::PackFrameTime(kdframe::FrameTime{year, month, day, hour, minute, second});
}

std::vector<uint8_t> Framed(const EncodedFrame& frame, int width, int height, int rate, uint32_t time) {
  // The header space is reserved first, filled in place, and the payload appended behind it. A
  // frame that is not a key frame carries only its length, so size, rate and time are ignored for
  // it.
  std::vector<uint8_t> out(frame.key ? kdframe::kKeyFrameHeaderSize : kdframe::kOtherFrameHeaderSize);
  const uint32_t length = static_cast<uint32_t>(frame.bytes.size());
  if (frame.key) {
    kdframe::KeyFrameInfo info;
    info.width = width;
    info.height = height;
    info.frameRate = rate;
    info.time = time;
    info.payloadLength = length;
    kdframe::WriteKeyFrameHeader(out.data(), info, kdframe::SizeStyle::kHighBits);
  } else {
    kdframe::WriteOtherFrameHeader(out.data(), length);
  }
  out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
  return out;
}

std::vector<uint8_t> FramedAudio(uint8_t codec, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(kdframe::kAudioHeaderSize);
  // The length field has 16 bits, so a payload may be at most 65535 bytes.
  kdframe::WriteAudioHeader(out.data(), codec, 16, static_cast<uint16_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> FramedStream(const std::vector<EncodedFrame>& frames, int width, int height, int rate,
                                  uint32_t time) {
  std::vector<uint8_t> out;
  kdframe::FrameTime t = kdframe::UnpackFrameTime(time);
  for (const EncodedFrame& f : frames) {
    const std::vector<uint8_t> one = Framed(f, width, height, rate, kdframe::PackFrameTime(t));
    out.insert(out.end(), one.begin(), one.end());
    // Stepped after the frame is built, so the first key frame carries the given time itself. Only
    // the second changes: starting at 58, key frames get 58, 59, 0.
    if (f.key) t.second = (t.second + 1) % 60;
  }
  return out;
}

uint64_t Checksum(const uint8_t* data, size_t size) {
  // Also the result for an empty buffer.
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ULL;
  }
  return h;
}

bool WriteAvi(const std::string& path, const std::vector<EncodedFrame>& frames, int width, int height, int rate,
              size_t audioBytes) {
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
  AVStream* video = avformat_new_stream(fmt, nullptr);
  // One tick per frame, the unit in which the video packets below are stamped.
  video->time_base = AVRational{1, rate};
  video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  video->codecpar->codec_id = AV_CODEC_ID_H264;
  video->codecpar->codec_tag = MKTAG('h', '2', '6', '4');
  video->codecpar->width = width;
  video->codecpar->height = height;
  AVStream* audio = nullptr;
  if (audioBytes > 0) {
    audio = avformat_new_stream(fmt, nullptr);
    audio->time_base = AVRational{1, 8000};
    audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    audio->codecpar->sample_rate = 8000;
    av_channel_layout_default(&audio->codecpar->ch_layout, 1);
    audio->codecpar->block_align = 2;
    audio->codecpar->bits_per_coded_sample = 16;
  }
  // The header is written only if the file opened; either failure skips the loop and the trailer
  // but still reaches the cleanup.
  bool ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
  int64_t samples = 0;
  for (size_t i = 0; ok && i < frames.size(); ++i) {
    AVPacket* p = av_packet_alloc();
    av_new_packet(p, static_cast<int>(frames[i].bytes.size()));
    std::copy(frames[i].bytes.begin(), frames[i].bytes.end(), p->data);
    p->stream_index = video->index;
    p->pts = p->dts = static_cast<int64_t>(i);
    p->duration = 1;
    if (frames[i].key) p->flags |= AV_PKT_FLAG_KEY;
    ok = av_interleaved_write_frame(fmt, p) >= 0;
    if (ok && audio != nullptr) {
      // The interleaved write took over the video data and left p blank, so the same packet can be
      // filled again.
      av_new_packet(p, static_cast<int>(audioBytes));
      for (size_t b = 0; b < audioBytes; ++b) p->data[b] = static_cast<uint8_t>(b);
      p->stream_index = audio->index;
      p->pts = p->dts = samples;
      // The audio clock counts 16-bit samples: 320 bytes advance it by 160, which is 20 ms at 8000
      // Hz.
      samples += static_cast<int64_t>(audioBytes / 2);
      ok = av_interleaved_write_frame(fmt, p) >= 0;
    }
    av_packet_free(&p);
  }
  ok = ok && av_write_trailer(fmt) >= 0;
  avio_closep(&fmt->pb);
  avformat_free_context(fmt);
  return ok;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the file is closed after a short write too; an
  // error while flushing at close also gives false.
  return fclose(f) == 0 && ok;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty result as an empty file.
  if (f == nullptr) return out;
  uint8_t buf[65536];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X characters, so it needs a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "playapi-test-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace playtest
