/*
 * Turns one I420 picture into a complete image in memory and then writes it to disk in one go.
 * WriteJpeg lets libavcodec encode it; WriteBmp fills in the headers by hand and has libyuv
 * convert the pixels. Both end in WriteWhole, so a failed JPEG encode leaves a file already at the
 * path untouched.
 */
#include "player/output/PictureWriter.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <libyuv/convert_argb.h>

namespace playapi {

namespace {

// Writes the bytes to the path; a partly written file is removed.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only here, so a full disk can show up in fclose although
  // fwrite succeeded.
  const bool closed = fclose(f) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

void PutLe16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first whatever the host's order: 54 is stored as 36 00 00 00 in hexadecimal.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutLe16(out, at, v & 0xFFFF);
  PutLe16(out, at + 2, v >> 16);
}

}  // namespace

bool WriteJpeg(const std::string& path, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (codec == nullptr) return false;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = false;
  if (ctx != nullptr && frame != nullptr && packet != nullptr) {
    ctx->width = picture.width;
    ctx->height = picture.height;
    ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
    ctx->time_base = AVRational{1, 25};
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 3;
    if (avcodec_open2(ctx, codec, nullptr) >= 0) {
      frame->format = AV_PIX_FMT_YUVJ420P;
      frame->width = picture.width;
      frame->height = picture.height;
      frame->quality = ctx->global_quality;
      // The frame only borrows the picture's planes, which are tightly packed: chroma rows are
      // half the width.
      frame->data[0] = const_cast<uint8_t*>(picture.Y());
      frame->data[1] = const_cast<uint8_t*>(picture.U());
      frame->data[2] = const_cast<uint8_t*>(picture.V());
      frame->linesize[0] = picture.width;
      frame->linesize[1] = picture.width / 2;
      frame->linesize[2] = picture.width / 2;
      // The null frame marks the end of input, so that the encoder hands out the single picture
      // without waiting for more.
      if (avcodec_send_frame(ctx, frame) >= 0 && avcodec_send_frame(ctx, nullptr) >= 0 &&
          avcodec_receive_packet(ctx, packet) >= 0) {
        ok = WriteWhole(path, std::vector<uint8_t>(packet->data, packet->data + packet->size));
      }
    }
  }
  // These accept null pointers, so one exit serves every outcome above, failed allocations
  // included.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return ok;
}

bool WriteBmp(const std::string& path, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  constexpr size_t kHeaders = 14 + 40;
  // Rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes 32.
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  const size_t imageBytes = stride * static_cast<size_t>(picture.height);
  std::vector<uint8_t> out(kHeaders + imageBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(out, 2, static_cast<uint32_t>(out.size()));
  PutLe32(out, 10, kHeaders);
  PutLe32(out, 14, 40);
  PutLe32(out, 18, static_cast<uint32_t>(picture.width));
  // A positive height tells readers that the bottom row comes first, matching the negative height
  // given to libyuv below.
  PutLe32(out, 22, static_cast<uint32_t>(picture.height));
  PutLe16(out, 26, 1);
  PutLe16(out, 28, 24);
  PutLe32(out, 34, static_cast<uint32_t>(imageBytes));
  // Bottom-up rows of blue, green, red: libyuv's RGB24 byte order, written with a negative
  // height so the last picture row comes first.
  const int cw = picture.width / 2;
  libyuv::I420ToRGB24(picture.Y(), picture.width, picture.U(), cw, picture.V(), cw, out.data() + kHeaders,
                      static_cast<int>(stride), picture.width, -picture.height);
  return WriteWhole(path, out);
}

}  // namespace playapi
