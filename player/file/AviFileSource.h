#pragma once
// An AVI file with one H.264 video stream and, optionally, 16-bit PCM audio, read with
// libavformat. Its frames come out in the input framing, so the port treats them like a stream.
#include <deque>
#include <string>
#include <vector>

#include "player/file/FileSource.h"

struct AVFormatContext;
struct AVPacket;

namespace playapi {

class AviFileSource : public FileSource {
 public:
  ~AviFileSource() override;
  // False when libavformat cannot read the file or it has no H.264 video stream.
  bool Open(const std::string& path);

  bool BuildIndex() override;
  bool Next(Frame& frame) override;
  bool Seek(float position) override;
  bool SeekToVideoFrame(long n, long* keyIndex) override;
  long NextVideoIndex() const override { return nextVideo_; }
  int FrameRate() const override { return frameRate_; }

 private:
  struct Entry {
    int64_t pts;
    bool key;
  };
  bool SeekToEntry(long n);
  void UpdatePosition();

  AVFormatContext* format_ = nullptr;
  AVPacket* packet_ = nullptr;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int width_ = 0;
  int height_ = 0;
  int frameRate_ = 0;
  std::vector<Entry> entries_;
  long nextVideo_ = 0;
  std::deque<Frame> pendingAudio_;
};

}  // namespace playapi
