#include "player/decode/VideoDecoder.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace playapi {

namespace {

// Row by row into a plane without padding; memcpy copes with any row length at full speed.
void CopyPlane(const uint8_t* src, int srcStride, uint8_t* dst, int width, int rows) {
  for (int y = 0; y < rows; ++y) {
    std::memcpy(dst + static_cast<size_t>(y) * width, src + static_cast<ptrdiff_t>(y) * srcStride,
                static_cast<size_t>(width));
  }
}

}  // namespace

VideoDecoder::VideoDecoder() {
  static std::once_flag quiet;
  // Damaged input is expected and counted; libavcodec's complaints about every broken frame
  // would flood the host program's error output.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  if (codec == nullptr) return;
  context_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) return;
  // One thread per port: up to 80 ports decode at once, each already on its own thread.
  context_->thread_count = 1;
  if (avcodec_open2(context_, codec, nullptr) < 0) avcodec_free_context(&context_);
}

VideoDecoder::~VideoDecoder() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_buffer_unref(&buffer_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

bool VideoDecoder::Decode(const uint8_t* data, size_t size, const PictureSink& sink) {
  if (context_ == nullptr || size == 0 || size > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return false;
  // libavcodec reads ahead into zeroed padding, which the input buffer does not have. The
  // packet buffer is reused while the decoder holds no reference to it.
  av_packet_unref(packet_);
  const size_t need = size + AV_INPUT_BUFFER_PADDING_SIZE;
  if (buffer_ == nullptr || static_cast<size_t>(buffer_->size) < need || !av_buffer_is_writable(buffer_)) {
    av_buffer_unref(&buffer_);
    buffer_ = av_buffer_alloc(need + need / 2);
    if (buffer_ == nullptr) return false;
  }
  std::memcpy(buffer_->data, data, size);
  std::memset(buffer_->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  packet_->buf = av_buffer_ref(buffer_);
  if (packet_->buf == nullptr) return false;
  packet_->data = buffer_->data;
  packet_->size = static_cast<int>(size);
  int sent = avcodec_send_packet(context_, packet_);
  if (sent == AVERROR(EAGAIN)) {
    Receive(sink);
    sent = avcodec_send_packet(context_, packet_);
  }
  const bool received = Receive(sink);
  return sent >= 0 && received;
}

void VideoDecoder::Drain(const PictureSink& sink) {
  if (context_ == nullptr) return;
  if (avcodec_send_packet(context_, nullptr) >= 0) Receive(sink);
  avcodec_flush_buffers(context_);
}

void VideoDecoder::Flush() {
  if (context_ != nullptr) avcodec_flush_buffers(context_);
}

bool VideoDecoder::Receive(const PictureSink& sink) {
  for (;;) {
    const int r = avcodec_receive_frame(context_, frame_);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    const bool converted = Convert(frame_);
    av_frame_unref(frame_);
    if (converted) sink(picture_);
  }
}

bool VideoDecoder::Convert(const AVFrame* frame) {
  // The callers' I420 layout has chroma planes of exactly (width / 2) x (height / 2).
  const int width = frame->width & ~1;
  const int height = frame->height & ~1;
  if (width <= 0 || height <= 0) return false;
  picture_.width = width;
  picture_.height = height;
  picture_.data.resize(picture_.Size());
  const int cw = width / 2;
  if (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) {
    CopyPlane(frame->data[0], frame->linesize[0], picture_.Y(), width, height);
    CopyPlane(frame->data[1], frame->linesize[1], picture_.U(), cw, height / 2);
    CopyPlane(frame->data[2], frame->linesize[2], picture_.V(), cw, height / 2);
    return true;
  }
  scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return false;
  uint8_t* planes[4] = {picture_.Y(), picture_.U(), picture_.V(), nullptr};
  int strides[4] = {width, cw, cw, 0};
  return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

}  // namespace playapi
