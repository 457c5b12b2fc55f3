/*
 * Opens and closes the process's single microphone capture, with source_ under the mutex marking
 * whether one is open. Captured bytes pass through a block cutter to the caller's callback.
 */
#include "player/audio/AudioCapture.h"

namespace playapi {

namespace {
constexpr int kMinCaptureRate = 8000;
constexpr int kMaxCaptureRate = 48000;
constexpr int kMaxBlockBytes = 64 * 1024;
}  // namespace

AudioCapture& AudioCapture::Instance() {
  static AudioCapture capture;
  return capture;
}

bool AudioCapture::Open(PlayApiAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int blockBytes,
                        void* user) {
  if (callback == nullptr || (bitsPerSample != 8 && bitsPerSample != 16) || sampleRate < kMinCaptureRate ||
      sampleRate > kMaxCaptureRate || blockBytes <= 0 || blockBytes > kMaxBlockBytes) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (source_) return false;
  // Shared because std::function needs a copyable callable; the copies then use one partly filled
  // block.
  auto cutter = std::make_shared<BlockCutter>(static_cast<size_t>(blockBytes));
  source_ = CurrentAudioBackend().OpenInput(sampleRate, bitsPerSample, [cutter, callback, user](const uint8_t* d, size_t n) {
    cutter->Add(d, n, [&](uint8_t* block, size_t size) {
      callback(reinterpret_cast<char*>(block), static_cast<int>(size), user);
    });
  });
  return source_ != nullptr;
}

bool AudioCapture::Close() {
  // Declared outside the locked scope, so the source is destroyed after the mutex is released and
  // a slow device shutdown does not hold it.
  std::unique_ptr<AudioSource> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing = std::move(source_);
  }
  return closing != nullptr;
}

}  // namespace playapi
