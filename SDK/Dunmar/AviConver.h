#pragma once
// Writes a download as an AVI file: the H.264 frames as a video stream (from the first key frame
// on) and G.711 A-law audio decoded to 16-bit PCM as an audio stream.
#include <mutex>

#include "SDK/Dunmar/DecodeConvert.h"
#include "platform/AviWriter.h"

class CAVIConver : public CDecodeConvert {
 public:
  CAVIConver();
  ~CAVIConver() override;

  int Open(const char* path, bool withOwnParser) override;
  int Close() override;
  int WriteFrame(const uint8_t* header, int headerLength, int width, int height, int frameRate,
                 const StreamParserFrame* frame) override;
  int WriteRaw(const uint8_t* bytes, int length, int* written) override;

 private:
  enum State { kNew = 0, kOpen = 1, kClosed = 2 };

  int WriteVideo(const StreamParserFrame& frame, int width, int height, int frameRate);
  int WriteAudio(const StreamParserFrame& frame);

  std::mutex m_lock;  // Open and Close
  platform::AviWriter m_file;
  int m_videoStream = -1;
  int m_audioStream = -1;
  bool m_keyFrameSeen = false;
  int m_state = kNew;
  void* m_ownParser = nullptr;
};
