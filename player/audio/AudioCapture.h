#pragma once
// The microphone capture of PlayApi_OpenAudioRecord: one per process. Captured bytes are cut
// into blocks of the requested size, each handed to the caller's callback as soon as it is
// full, on the audio thread.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "player/PlayApi.h"
#include "player/audio/AudioBackend.h"

namespace playapi {

// Cuts a byte stream into blocks of one size.
class BlockCutter {
 public:
  explicit BlockCutter(size_t blockBytes) : blockBytes_(blockBytes) { block_.reserve(blockBytes); }
  template <typename Emit>
  void Add(const uint8_t* data, size_t size, Emit&& emit) {
    while (size > 0) {
      const size_t n = std::min(size, blockBytes_ - block_.size());
      block_.insert(block_.end(), data, data + n);
      data += n;
      size -= n;
      if (block_.size() == blockBytes_) {
        emit(block_.data(), block_.size());
        block_.clear();
      }
    }
  }

 private:
  size_t blockBytes_;
  std::vector<uint8_t> block_;
};

class AudioCapture {
 public:
  static AudioCapture& Instance();
  // False when a capture is open already, the arguments are out of range or no microphone
  // takes the format.
  bool Open(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int blockBytes, void* user);
  // False when no capture was open.
  bool Close();

 private:
  std::mutex mutex_;
  std::unique_ptr<AudioSource> source_;
};

}  // namespace playapi
