#pragma once
// Recording of a port's input: the framed stream as it came in, or an AVI file (H.264 video and
// 16-bit PCM audio). Both start at the next key frame, so the file plays from its first frame.
#include <memory>
#include <string>

#include "player/stream/Frame.h"

namespace playapi {

class StreamRecorder {
 public:
  virtual ~StreamRecorder() = default;
  // False once a write has failed (a full disk); later frames are not written.
  virtual bool Write(const Frame& frame) = 0;
  // Finishes the file; false when it could not be completed.
  virtual bool Close() = 0;
};

// Null when the file cannot be created. withAudio adds an audio stream to an AVI file.
std::unique_ptr<StreamRecorder> OpenRawRecorder(const std::string& path);
std::unique_ptr<StreamRecorder> OpenAviRecorder(const std::string& path, bool withAudio);

}  // namespace playapi
