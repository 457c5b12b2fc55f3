#pragma once
// Sound output and microphone over Qt Multimedia. Qt's audio objects live on one thread of the
// library's own, which also runs their events; the ports' threads reach it through a job queue.
// Without a Qt application object in the process (Qt Multimedia needs one) every open fails.
#include "player/audio/AudioBackend.h"

namespace playapi {

class QtAudioBackend : public AudioBackend {
 public:
  std::unique_ptr<AudioSink> OpenOutput(int sampleRate) override;
  std::unique_ptr<AudioSource> OpenInput(int sampleRate, int bitsPerSample, CaptureCallback callback) override;
};

}  // namespace playapi
