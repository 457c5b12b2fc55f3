// A test variant of the player plug-in: the PlayApi_ exports over the player's core with an
// audio backend of its own. Its microphone hears a 440 Hz tone in real time (8000 Hz, 16-bit,
// mono, 20 ms a piece); its outputs count the samples they play that are not silence.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "player/audio/AudioBackend.h"

namespace {

std::atomic<long long> g_loudSamples{0};

class CountingSink : public playapi::AudioSink {
 public:
  void Write(const int16_t* samples, size_t count) override {
    long long loud = 0;
    for (size_t i = 0; i < count; ++i) loud += (samples[i] > 64 || samples[i] < -64) ? 1 : 0;
    g_loudSamples += loud;
  }
};

class ToneSource : public playapi::AudioSource {
 public:
  explicit ToneSource(playapi::AudioBackend::CaptureCallback callback)
      : m_callback(std::move(callback)), m_thread([this] { Run(); }) {}
  ~ToneSource() override {
    m_stop = true;
    m_thread.join();
  }

 private:
  void Run() {
    constexpr int kRate = 8000;
    constexpr int kPiece = kRate / 50;  // 20 ms
    std::vector<uint8_t> bytes(kPiece * 2);
    long long n = 0;
    auto due = std::chrono::steady_clock::now();
    while (!m_stop) {
      for (int i = 0; i < kPiece; ++i, ++n) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * n / kRate));
        bytes[2 * i] = static_cast<uint8_t>(sample & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
      }
      m_callback(bytes.data(), bytes.size());
      due += std::chrono::milliseconds(20);
      std::this_thread::sleep_until(due);
    }
  }

  playapi::AudioBackend::CaptureCallback m_callback;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class ToneBackend : public playapi::AudioBackend {
 public:
  std::unique_ptr<playapi::AudioSink> OpenOutput(int) override { return std::make_unique<CountingSink>(); }
  std::unique_ptr<playapi::AudioSource> OpenInput(int, int, CaptureCallback callback) override {
    return std::make_unique<ToneSource>(std::move(callback));
  }
};

ToneBackend g_backend;

__attribute__((constructor)) void InstallToneBackend() { playapi::SetAudioBackend(&g_backend); }

}  // namespace

// Samples played so far that are not silence.
extern "C" __attribute__((visibility("default"))) long long TonePlayer_LoudSamples() { return g_loudSamples.load(); }
