/*
 * Copies the input framing to a file, header and payload as they came, beginning with the first
 * key frame. One failed write stops all later ones, and Close still reports it.
 */
#include <cstdio>

#include "player/output/StreamRecorder.h"

namespace playapi {

namespace {

class RawRecorder : public StreamRecorder {
 public:
  explicit RawRecorder(FILE* file) : file_(file) {}
  ~RawRecorder() override { Close(); }

  bool Write(const Frame& frame) override {
    if (file_ == nullptr || failed_) return false;
    if (!started_ && !frame.IsKey()) return true;
    started_ = true;
    // rawHeader is written only as far as headerSize, the length of this frame's own header.
    if (fwrite(frame.rawHeader.data(), 1, frame.header.headerSize, file_) != frame.header.headerSize ||
        fwrite(frame.payload.data(), 1, frame.payload.size(), file_) != frame.payload.size()) {
      failed_ = true;
    }
    return !failed_;
  }

  bool Close() override {
    if (file_ == nullptr) return !failed_;
    const bool closed = fclose(file_) == 0;
    file_ = nullptr;
    // fclose flushes the rest, so its failure counts as a failed recording.
    failed_ = failed_ || !closed;
    return !failed_;
  }

 private:
  FILE* file_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<StreamRecorder> OpenRawRecorder(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return nullptr;
  return std::make_unique<RawRecorder>(f);
}

}  // namespace playapi
