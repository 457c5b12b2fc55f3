#include "player/decode/VideoDecoder.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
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

// Bytes past the last plane that the decoder may read (its chroma motion compensation reads up
// to two rows beyond a plane), plus libavcodec's own read-ahead.
size_t Overread(int width) { return static_cast<size_t>(2 * width + 64 + AV_INPUT_BUFFER_PADDING_SIZE); }

// Where the coded picture is the shown picture and its luma rows meet the CPU's alignment as
// they are, frames are decoded straight into one I420 block: the luma in place, the chroma in
// place too where its half-width rows are aligned, else in planes of aligned rows after the
// block, compacted into it when the frame comes out. A shown picture then needs no copy, or a
// copy of its chroma only.
struct BlockLayout {
  size_t luma = 0;         // bytes of the Y plane
  size_t block = 0;        // bytes of the whole I420 block
  int chromaStride = 0;    // row distance of the decoder's chroma planes
  bool chromaInPlace = false;
  size_t bufferSize = 0;
};

bool LayoutFor(const AVCodecContext* context, const AVFrame* frame, BlockLayout* out) {
  const int w = frame->width;
  const int h = frame->height;
  const int align = static_cast<int>(av_cpu_max_align());
  if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P) return false;
  if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0 || w % align != 0) return false;
  if (w != context->width || h != context->height) return false;  // hidden rows or columns
  out->luma = static_cast<size_t>(w) * h;
  out->block = out->luma * 3 / 2;
  out->chromaStride = FFALIGN(w / 2, align);
  out->chromaInPlace = out->chromaStride == w / 2;
  const size_t chromaPlanes = out->chromaInPlace ? 0 : static_cast<size_t>(out->chromaStride) * (h / 2) * 2;
  out->bufferSize = out->block + chromaPlanes + Overread(w);
  return true;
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
  context_->opaque = this;
  context_->get_buffer2 = &VideoDecoder::GetBuffer;
  if (avcodec_open2(context_, codec, nullptr) < 0) avcodec_free_context(&context_);
}

VideoDecoder::~VideoDecoder() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_buffer_unref(&buffer_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
  // Buffers still shared by pictures keep the pools until they come back.
  av_buffer_pool_uninit(&pool_);
  av_buffer_pool_uninit(&copyPool_);
}

int VideoDecoder::GetBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
  auto* self = static_cast<VideoDecoder*>(context->opaque);
  BlockLayout layout;
  if (!LayoutFor(context, frame, &layout)) return avcodec_default_get_buffer2(context, frame, flags);
  if (self->pool_ == nullptr || self->poolSize_ != layout.bufferSize) {
    av_buffer_pool_uninit(&self->pool_);
    self->pool_ = av_buffer_pool_init(layout.bufferSize, nullptr);
    self->poolSize_ = layout.bufferSize;
    if (self->pool_ == nullptr) return AVERROR(ENOMEM);
  }
  frame->buf[0] = av_buffer_pool_get(self->pool_);
  if (frame->buf[0] == nullptr) return AVERROR(ENOMEM);
  const size_t chromaPlane = static_cast<size_t>(layout.chromaStride) * (frame->height / 2);
  frame->data[0] = frame->buf[0]->data;
  frame->data[1] = frame->data[0] + (layout.chromaInPlace ? layout.luma : layout.block);
  frame->data[2] = frame->data[1] + chromaPlane;
  frame->linesize[0] = frame->width;
  frame->linesize[1] = layout.chromaStride;
  frame->linesize[2] = layout.chromaStride;
  frame->extended_data = frame->data;
  return 0;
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

// A frame decoded into a block of ours is shared, not copied (chroma compacted into the block
// first where it was decoded apart); the decoder never writes into a frame it has handed out.
bool VideoDecoder::Borrow(const AVFrame* frame) {
  BlockLayout layout;
  if (frame->buf[0] == nullptr || frame->buf[1] != nullptr || !LayoutFor(context_, frame, &layout)) return false;
  AVBufferRef* buffer = frame->buf[0];
  uint8_t* block = frame->data[0];
  const size_t chromaPlane = static_cast<size_t>(layout.chromaStride) * (frame->height / 2);
  const uint8_t* u = block + (layout.chromaInPlace ? layout.luma : layout.block);
  if (block != buffer->data || static_cast<size_t>(buffer->size) != layout.bufferSize ||
      frame->linesize[0] != frame->width || frame->linesize[1] != layout.chromaStride ||
      frame->linesize[2] != layout.chromaStride || frame->data[1] != u || frame->data[2] != u + chromaPlane) {
    return false;
  }
  const int cw = frame->width / 2;
  const int ch = frame->height / 2;
  if (!layout.chromaInPlace) {
    CopyPlane(frame->data[1], layout.chromaStride, block + layout.luma, cw, ch);
    CopyPlane(frame->data[2], layout.chromaStride, block + layout.luma + static_cast<size_t>(cw) * ch, cw, ch);
  }
  picture_.width = frame->width;
  picture_.height = frame->height;
  picture_.data.clear();
  return Share(buffer, block);
}

bool VideoDecoder::Share(AVBufferRef* buffer, const uint8_t* bytes) {
  AVBufferRef* ref = av_buffer_ref(buffer);
  if (ref == nullptr) return false;
  std::shared_ptr<AVBufferRef> owner(ref, [](AVBufferRef* r) { av_buffer_unref(&r); });
  picture_.shared = std::shared_ptr<const uint8_t>(owner, bytes);
  return true;
}

bool VideoDecoder::TakeCopyBuffer(int width, int height) {
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
  if (copyPool_ == nullptr || copyPoolSize_ != size) {
    av_buffer_pool_uninit(&copyPool_);
    copyPool_ = av_buffer_pool_init(size, nullptr);
    copyPoolSize_ = size;
    if (copyPool_ == nullptr) return false;
  }
  AVBufferRef* buffer = av_buffer_pool_get(copyPool_);
  if (buffer == nullptr) return false;
  picture_.width = width;
  picture_.height = height;
  picture_.data.clear();
  const bool shared = Share(buffer, buffer->data);
  av_buffer_unref(&buffer);
  return shared;
}

bool VideoDecoder::Convert(const AVFrame* frame) {
  if (Borrow(frame)) return true;
  picture_.shared.reset();
  // The callers' I420 layout has chroma planes of exactly (width / 2) x (height / 2).
  const int width = frame->width & ~1;
  const int height = frame->height & ~1;
  if (width <= 0 || height <= 0 || !TakeCopyBuffer(width, height)) return false;
  // The buffer is the picture's alone until it is handed out.
  auto* y = const_cast<uint8_t*>(picture_.Bytes());
  uint8_t* u = y + static_cast<size_t>(width) * height;
  const int cw = width / 2;
  uint8_t* v = u + static_cast<size_t>(cw) * (height / 2);
  if (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) {
    CopyPlane(frame->data[0], frame->linesize[0], y, width, height);
    CopyPlane(frame->data[1], frame->linesize[1], u, cw, height / 2);
    CopyPlane(frame->data[2], frame->linesize[2], v, cw, height / 2);
    return true;
  }
  scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return false;
  uint8_t* planes[4] = {y, u, v, nullptr};
  int strides[4] = {width, cw, cw, 0};
  return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

}  // namespace playapi
