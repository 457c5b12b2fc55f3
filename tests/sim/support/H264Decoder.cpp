/*
 * Feeds H.264 access units one at a time to a single libavcodec context and drains the pictures
 * each yields, keeping the latest size and running totals across calls.
 */
#include "tests/sim/support/H264Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace simtest {

H264Decoder::H264Decoder() {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  ctx_ = avcodec_alloc_context3(codec);
  // Frame threading would hold pictures back, and a call could then miss its own.
  ctx_->thread_count = 1;
  avcodec_open2(ctx_, codec, nullptr);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
}

H264Decoder::~H264Decoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&ctx_);
}

int H264Decoder::decode(const uint8_t* data, size_t size, const std::function<void(const AVFrame&)>& picture) {
  std::vector<uint8_t> padded(data, data + size);
  // The decoder may read beyond the data, so zeroed padding follows it while the packet keeps the
  // true size.
  padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  packet_->data = padded.data();
  packet_->size = static_cast<int>(size);
  if (avcodec_send_packet(ctx_, packet_) < 0) {
    ++errors_;
    return 0;
  }
  int got = 0;
  while (avcodec_receive_frame(ctx_, frame_) == 0) {
    width_ = frame_->width;
    height_ = frame_->height;
    if (frame_->decode_error_flags) ++errors_;
    if (picture) picture(*frame_);
    ++got;
    ++pictures_;
    av_frame_unref(frame_);
  }
  return got;
}

}  // namespace simtest
