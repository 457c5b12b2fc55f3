#pragma once
// Writes a download as it is delivered: each frame's header followed by its payload, the same
// byte stream the live data callback carries.
#include <QFile>

#include "SDK/Dunmar/DecodeConvert.h"

class CFileNoConvert : public CDecodeConvert {
 public:
  CFileNoConvert() = default;
  ~CFileNoConvert() override;

  int Open(const char* path, bool withOwnParser) override;
  int Close() override;
  int WriteFrame(const uint8_t* header, int headerLength, int width, int height, int frameRate,
                 const StreamParserFrame* frame) override;
  int WriteRaw(const uint8_t* bytes, int length, int* written) override;

 private:
  enum State { kNew = 0, kOpen = 1, kClosed = 2 };

  // Writes one run of bytes; false when nothing could be written.
  bool Write(const uint8_t* bytes, int length, bool* diskFull);
  void CountWrite();

  QFile m_file;
  int m_state = kNew;
  int m_writeCount = 0;
};
