#pragma once
// A local recording played by a port: the raw framed files and the AVI files that the program
// and the adapters write. The port's thread builds the index, reads frames in order and seeks;
// the position may be read from any thread.
#include <atomic>
#include <memory>
#include <string>

#include "player/stream/Frame.h"

namespace playapi {

class FileSource {
 public:
  virtual ~FileSource() = default;

  // Reads the whole file once to know its frames; the file-reference callback follows.
  virtual bool BuildIndex() = 0;
  // The next frame in file order; false at the end or on a read error.
  virtual bool Next(Frame& frame) = 0;
  // Moves to the key frame at or before the position (0..1).
  virtual bool Seek(float position) = 0;
  // Moves to the key frame at or before video frame n; *keyIndex is that key frame's number.
  virtual bool SeekToVideoFrame(long n, long* keyIndex) = 0;
  // Number of the video frame that Next returns next.
  virtual long NextVideoIndex() const = 0;
  // Frames per second the container declares, 0 when the frames carry their own rate.
  virtual int FrameRate() const = 0;

  float Position() const { return position_.load(); }

 protected:
  std::atomic<float> position_{0.0f};
};

// Opens a raw framed file or an AVI file (told apart by content); null when the file cannot be
// read or holds neither.
std::unique_ptr<FileSource> OpenFileSource(const std::string& path);

}  // namespace playapi
