#pragma once
// The system's sound output and microphone as the ports and the capture use them. The library
// uses Qt Multimedia; tests put a backend of their own in its place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace playapi {

// One open sound output: mono 16-bit samples at the rate it was opened with.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Write(const int16_t* samples, size_t count) = 0;
};

// One open microphone; it delivers captured bytes to its callback until destroyed.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
};

class AudioBackend {
 public:
  using CaptureCallback = std::function<void(const uint8_t* data, size_t size)>;
  virtual ~AudioBackend() = default;
  // Null when there is no output device or it refuses the format.
  virtual std::unique_ptr<AudioSink> OpenOutput(int sampleRate) = 0;
  // Null when there is no input device or it refuses the format (bits: 8 or 16, mono).
  virtual std::unique_ptr<AudioSource> OpenInput(int sampleRate, int bitsPerSample, CaptureCallback callback) = 0;
};

// The backend in use: the Qt one unless a test set another.
AudioBackend& CurrentAudioBackend();
// Replaces the backend (null restores the Qt one); the caller keeps ownership.
void SetAudioBackend(AudioBackend* backend);

}  // namespace playapi
