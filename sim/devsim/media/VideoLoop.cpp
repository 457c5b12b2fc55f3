/*
 * Turns rendered pictures into compressed frames held in memory, either an H.264 loop or a single
 * JPEG. Both encoders call Open once, then for each picture RenderPicture, CopyImage and Drain,
 * and finish with a Drain without a frame to flush the codec. CodecContext owns the libavcodec
 * objects, so each early return releases them. The VideoLoop methods answer questions about a loop
 * that is played round and round.
 */
#include "sim/devsim/media/VideoLoop.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace devsim {

// The product is taken in 64 bits because large pictures overflow an int: 3840x2160 at 60 fps
// times 7 is about 3.48 billion. Small pictures get the 64000 floor.
int64_t LoopBitRate(int width, int height, int fps) {
  // About 0.07 bit per pixel: 3.6 Mbit/s for 1080p and 0.7 Mbit/s for D1 at 25 fps.
  return std::max<int64_t>(64000, static_cast<int64_t>(width) * height * fps * 7 / 100);
}

// Whole rounds are multiplied and the rest is added from the loop's start. With frames of 10
// (key), 2 and 2 bytes, keyExtra 4 and otherExtra 1, a round is 14 + 3 + 3 = 20; a count of 7 is
// two rounds and one frame, so 40 + 14 = 54.
uint64_t VideoLoop::bytesOf(uint64_t count, size_t keyExtra, size_t otherExtra) const {
  if (frames.empty()) return 0;
  const uint64_t n = frames.size();
  uint64_t loopTotal = 0;
  uint64_t partial = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t size = frames[i].data.size() + (frames[i].key ? keyExtra : otherExtra);
    loopTotal += size;
    if (i < count % n) partial += size;
  }
  return (count / n) * loopTotal + partial;
}

size_t VideoLoop::keyAtOrBefore(size_t index) const {
  if (frames.empty()) return 0;
  // Positions past the end wrap first: in a 50-frame loop with keys at 0 and 25, index 80 becomes
  // 30 and yields 25. EncodeLoop makes sure that frame 0 is a key, so the walk back ends on one.
  index %= frames.size();
  while (index > 0 && !frames[index].key) --index;
  return index;
}

namespace {
// The pointers start as null, which the free functions accept, so a context that Open filled only
// in part is released as well.
struct CodecContext {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~CodecContext() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
  }
};

// Rows are copied one by one because a frame's linesize may be wider than the picture, padded for
// alignment.
void CopyImage(const YuvImage& img, AVFrame* f) {
  for (int y = 0; y < img.height; ++y) {
    memcpy(f->data[0] + y * f->linesize[0], &img.y[static_cast<size_t>(y) * img.width], img.width);
  }
  for (int y = 0; y < img.height / 2; ++y) {
    memcpy(f->data[1] + y * f->linesize[1], &img.u[static_cast<size_t>(y) * (img.width / 2)], img.width / 2);
    memcpy(f->data[2] + y * f->linesize[2], &img.v[static_cast<size_t>(y) * (img.width / 2)], img.width / 2);
  }
}

bool Open(CodecContext& c, const char* encoder, AVPixelFormat format, int width, int height, int fps,
          std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec) {
    *error = std::string("encoder ") + encoder + " is not available";
    return false;
  }
  c.ctx = avcodec_alloc_context3(codec);
  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  if (!c.ctx || !c.frame || !c.packet) {
    *error = "out of memory";
    return false;
  }
  c.ctx->width = width;
  c.ctx->height = height;
  c.ctx->pix_fmt = format;
  c.ctx->time_base = AVRational{1, fps};
  c.ctx->framerate = AVRational{fps, 1};
  c.ctx->gop_size = fps;
  // Without B-frames the packets come out in display order, so a position in the frame list is
  // also a position in time.
  c.ctx->max_b_frames = 0;
  c.ctx->thread_count = 1;
  if (strcmp(encoder, "libx264") == 0) {
    // These options have to be set before avcodec_open2, which reads them when it starts the
    // encoder.
    av_opt_set(c.ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c.ctx->priv_data, "tune", "zerolatency", 0);
    // Constant bit rate with filler: the synthetic picture is simple, but the bytes on the wire
    // must weigh what a camera of that size sends.
    const int64_t bitRate = LoopBitRate(width, height, fps);
    c.ctx->bit_rate = bitRate;
    c.ctx->rc_max_rate = bitRate;
    c.ctx->rc_min_rate = bitRate;
    // The rate buffer holds one second of data at the chosen bit rate.
    c.ctx->rc_buffer_size = static_cast<int>(bitRate);
    // repeat-headers puts SPS and PPS in front of each key frame, so a viewer can join there.
    // Equal keyint and min-keyint with scene cuts off hold the key frames to one per second.
    const std::string params = "repeat-headers=1:scenecut=0:nal-hrd=cbr:filler=1:keyint=" + std::to_string(fps) +
                               ":min-keyint=" + std::to_string(fps);
    av_opt_set(c.ctx->priv_data, "x264-params", params.c_str(), 0);
  }
  if (avcodec_open2(c.ctx, codec, nullptr) < 0) {
    *error = std::string("encoder ") + encoder + " refused the settings";
    return false;
  }
  // av_frame_get_buffer works out the plane sizes from these three fields, so they must be set
  // before it.
  c.frame->format = format;
  c.frame->width = width;
  c.frame->height = height;
  if (av_frame_get_buffer(c.frame, 0) < 0) {
    *error = "out of memory";
    return false;
  }
  return true;
}

// Sends one frame (or the flush when `f` is null) and collects what comes out.
bool Drain(CodecContext& c, AVFrame* f, std::vector<EncodedFrame>* out) {
  if (avcodec_send_frame(c.ctx, f) < 0) return false;
  while (true) {
    const int r = avcodec_receive_packet(c.ctx, c.packet);
    // Both codes are normal ends: EAGAIN means the encoder wants another frame, EOF that the flush
    // is complete.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    EncodedFrame e;
    // The bytes are copied because av_packet_unref below gives up the packet's buffer.
    e.data.assign(c.packet->data, c.packet->data + c.packet->size);
    e.key = (c.packet->flags & AV_PKT_FLAG_KEY) != 0;
    out->push_back(std::move(e));
    av_packet_unref(c.packet);
  }
}
}  // namespace

std::shared_ptr<VideoLoop> EncodeLoop(const PictureSpec& look, int fps, std::string* error) {
  // This must round as RenderPicture does, since CopyImage writes the image's size into a frame
  // allocated with this one.
  const int width = look.width & ~1;
  const int height = look.height & ~1;
  if (width < 16 || height < 16 || fps < 1 || fps > 60) {
    *error = "picture size or frame rate out of range";
    return nullptr;
  }
  CodecContext c;
  if (!Open(c, "libx264", AV_PIX_FMT_YUV420P, width, height, fps, error)) return nullptr;
  auto loop = std::make_shared<VideoLoop>();
  loop->width = width;
  loop->height = height;
  loop->fps = fps;
  const int count = fps * kLoopSeconds;
  YuvImage img;
  for (int i = 0; i < count; ++i) {
    RenderPicture(look, i, count, &img);
    // The encoder may still hold a reference to the last buffer; this gives the frame a buffer of
    // its own before it is overwritten.
    if (av_frame_make_writable(c.frame) < 0) {
      *error = "encoder frame not writable";
      return nullptr;
    }
    CopyImage(img, c.frame);
    // The time base is 1/fps, so the frame number is the timestamp.
    c.frame->pts = i;
    // The loop must start with an IDR so it can be replayed from its beginning.
    c.frame->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (!Drain(c, c.frame, &loop->frames)) {
      *error = "encoding failed";
      return nullptr;
    }
  }
  if (!Drain(c, nullptr, &loop->frames) || loop->frames.empty() || !loop->frames[0].key) {
    *error = "encoding failed";
    return nullptr;
  }
  for (const auto& f : loop->frames) loop->loopBytes += f.data.size();
  return loop;
}

std::vector<uint8_t> EncodeJpeg(const PictureSpec& look, std::string* error) {
  CodecContext c;
  if (!Open(c, "mjpeg", AV_PIX_FMT_YUVJ420P, look.width & ~1, look.height & ~1, 25, error)) return {};
  YuvImage img;
  // Index 0 of 1 puts the moving box at the left edge.
  RenderPicture(look, 0, 1, &img);
  CopyImage(img, c.frame);
  c.frame->pts = 0;
  std::vector<EncodedFrame> out;
  if (!Drain(c, c.frame, &out) || !Drain(c, nullptr, &out) || out.empty()) {
    *error = "picture encoding failed";
    return {};
  }
  return std::move(out[0].data);
}

}  // namespace devsim
