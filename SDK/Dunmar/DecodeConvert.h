#pragma once
// A record-file writer: a download writes every re-packed frame through it.
#include "sim/Ustrel/Ustrel.h"

class CDecodeConvert {
 public:
  virtual ~CDecodeConvert() = default;
  // Opens (creates) the file; 0 on success. withOwnParser: the writer parses WriteRaw input itself.
  virtual int Open(const char* path, bool withOwnParser) = 0;
  virtual int Close() = 0;
  // Writes one frame (the header built for it and the parser's frame): 0 written or skipped,
  // -1 refused, -2 disk full.
  virtual int WriteFrame(const uint8_t* header, int headerLength, int width, int height, int frameRate,
                         const StreamParserFrame* frame) = 0;
  // Writes bytes of the library's stream as they come.
  virtual int WriteRaw(const uint8_t* bytes, int length, int* written) = 0;
};
