#pragma once
// An audio backend for tests: records what the ports play, and lets a test push microphone
// bytes; `available` false behaves like a machine without sound devices.
#include <mutex>
#include <vector>

#include "player/audio/AudioBackend.h"

namespace playtest {

class FakeAudio : public playapi::AudioBackend {
 public:
  bool available = true;

  std::unique_ptr<playapi::AudioSink> OpenOutput(int) override {
    if (!available) return nullptr;
    return std::make_unique<Sink>(this);
  }
  std::unique_ptr<playapi::AudioSource> OpenInput(int, int, CaptureCallback callback) override {
    if (!available) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    capture_ = std::move(callback);
    return std::make_unique<Source>(this);
  }

  // What the microphone "hears".
  void Capture(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (capture_) capture_(bytes.data(), bytes.size());
  }
  std::vector<int16_t> played() {
    std::lock_guard<std::mutex> lock(mutex_);
    return played_;
  }

 private:
  struct Sink : playapi::AudioSink {
    explicit Sink(FakeAudio* o) : owner(o) {}
    void Write(const int16_t* s, size_t n) override {
      std::lock_guard<std::mutex> lock(owner->mutex_);
      owner->played_.insert(owner->played_.end(), s, s + n);
    }
    FakeAudio* owner;
  };
  struct Source : playapi::AudioSource {
    explicit Source(FakeAudio* o) : owner(o) {}
    ~Source() override {
      std::lock_guard<std::mutex> lock(owner->mutex_);
      owner->capture_ = nullptr;
    }
    FakeAudio* owner;
  };

  std::mutex mutex_;
  std::vector<int16_t> played_;
  CaptureCallback capture_;
};

}  // namespace playtest
