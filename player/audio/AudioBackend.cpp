/*
 * Picks the sound backend for each caller: the override when one is set, otherwise a Qt backend
 * built on the first call.
 */
#include "player/audio/AudioBackend.h"

#include <atomic>

#include "player/audio/QtAudioBackend.h"

namespace playapi {

namespace {
std::atomic<AudioBackend*> g_override{nullptr};
}  // namespace

AudioBackend& CurrentAudioBackend() {
  static QtAudioBackend qt;
  AudioBackend* chosen = g_override.load();
  return chosen != nullptr ? *chosen : qt;
}

void SetAudioBackend(AudioBackend* backend) { g_override.store(backend); }

}  // namespace playapi
