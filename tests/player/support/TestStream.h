#pragma once
// Test streams: H.264 made with libavcodec's x264 encoder (moving content, so every picture
// differs), wrapped in the adapters' framing, plus the I420 checksums of decoded pictures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playtest {

struct EncodedFrame {
  std::vector<uint8_t> bytes;  // one access unit, Annex B
  bool key = false;
};

// `count` frames of width x height; a key frame every `gop` frames. `seed` varies the content.
std::vector<EncodedFrame> EncodeH264(int width, int height, int count, int gop = 10, int seed = 0);
// The same with content that costs a decoder about what a camera's picture does: panning
// texture with noise (the ramp above decodes many times faster).
std::vector<EncodedFrame> EncodeCameraLikeH264(int width, int height, int count, int gop = 10, int seed = 0);
// Frame i painted into the Y, U and V planes (rows `pitches` bytes apart) by the caller.
using Painter = std::function<void(int i, uint8_t* const* planes, const int* pitches)>;
std::vector<EncodedFrame> EncodeH264With(int width, int height, int count, int gop, const Painter& paint);

// The time word of a local date and time.
uint32_t TimeWord(int year, int month, int day, int hour, int minute, int second);

// One frame with its header in front, as a raw recording holds it.
std::vector<uint8_t> Framed(const EncodedFrame& frame, int width, int height, int rate, uint32_t time);
std::vector<uint8_t> FramedAudio(uint8_t codec, const std::vector<uint8_t>& payload);
// A whole stream; key frames carry `time` plus one second per key frame.
std::vector<uint8_t> FramedStream(const std::vector<EncodedFrame>& frames, int width, int height, int rate,
                                  uint32_t time);

// FNV-1a over a buffer: tells decoded pictures apart.
uint64_t Checksum(const uint8_t* data, size_t size);

// Writes an AVI file of the frames (H.264 "h264" video at `rate`, optional 16-bit PCM audio
// chunks of `audioBytes` bytes after each video frame) with libavformat.
bool WriteAvi(const std::string& path, const std::vector<EncodedFrame>& frames, int width, int height, int rate,
              size_t audioBytes = 0);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A fresh folder under the system temp folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace playtest
