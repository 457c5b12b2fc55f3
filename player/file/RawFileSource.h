#pragma once
// A file of frames in the input framing, each header followed by its payload.
#include <cstdio>
#include <string>
#include <vector>

#include "player/file/FileSource.h"

namespace playapi {

class RawFileSource : public FileSource {
 public:
  ~RawFileSource() override;
  // False when the file cannot be read or its first 64 KiB hold no frame header.
  bool Open(const std::string& path);

  bool BuildIndex() override;
  bool Next(Frame& frame) override;
  bool Seek(float position) override;
  bool SeekToVideoFrame(long n, long* keyIndex) override;
  long NextVideoIndex() const override;
  int FrameRate() const override { return 0; }

 private:
  struct Entry {
    uint64_t offset;
    uint32_t bytes;  // header and payload
    bool video;
    bool key;
  };
  void MoveTo(size_t entry);

  FILE* file_ = nullptr;
  uint64_t size_ = 0;
  std::vector<Entry> entries_;
  std::vector<size_t> videoEntries_;  // entry number of each video frame
  size_t cursor_ = 0;
};

}  // namespace playapi
