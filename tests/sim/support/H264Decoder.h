#pragma once
// Test helper: decodes H.264 access units with libavcodec and reports the pictures' sizes.
#include <cstddef>
#include <cstdint>
#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace simtest {

class H264Decoder {
 public:
  H264Decoder();
  ~H264Decoder();
  // Decodes one access unit; returns how many pictures came out (0 or 1 without B-frames), each
  // handed to `picture` first when one is given.
  int decode(const uint8_t* data, size_t size, const std::function<void(const AVFrame&)>& picture = {});
  int width() const { return width_; }
  int height() const { return height_; }
  int pictures() const { return pictures_; }
  int errors() const { return errors_; }

 private:
  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int width_ = 0, height_ = 0, pictures_ = 0, errors_ = 0;
};

}  // namespace simtest
