#pragma once
// H.264 decoding with libavcodec, one decoder per port, on the port's thread. Each payload of
// the framing is one access unit in Annex B form. Pictures come out as contiguous I420; a
// stream that changes its resolution simply yields pictures of the new size.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "player/decode/Picture.h"

struct AVBufferPool;
struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace playapi {

class VideoDecoder {
 public:
  using PictureSink = std::function<void(Picture&)>;

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  bool ok() const { return context_ != nullptr; }
  // Decodes one access unit; false when libavcodec refused it.
  bool Decode(const uint8_t* data, size_t size, const PictureSink& sink);
  // Hands out the pictures the decoder still holds (end of a file).
  void Drain(const PictureSink& sink);
  // Forgets every reference picture (after a seek).
  void Flush();

 private:
  bool Receive(const PictureSink& sink);
  bool Convert(const AVFrame* frame);
  bool Borrow(const AVFrame* frame);
  // The picture shares `bytes` of the buffer (a reference of its own).
  bool Share(AVBufferRef* buffer, const uint8_t* bytes);
  // A buffer of the copy pool for a picture of width x height, shared by the picture.
  bool TakeCopyBuffer(int width, int height);
  static int GetBuffer(AVCodecContext* context, AVFrame* frame, int flags);

  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVBufferRef* buffer_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVBufferPool* pool_ = nullptr;  // frame buffers laid out as one I420 block
  size_t poolSize_ = 0;
  AVBufferPool* copyPool_ = nullptr;  // buffers that frames of other layouts are copied into
  size_t copyPoolSize_ = 0;
  Picture picture_;
};

}  // namespace playapi
