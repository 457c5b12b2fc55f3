#pragma once
// The parser behind a STREAM_PARSER_ handle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Ustrel/Ustrel.h"

namespace ustrel {

class StreamParser {
 public:
  int Input(const uint8_t* data, int length);
  StreamParserFrame* Next();
  // Bytes skipped because they were not part of a frame.
  uint64_t SkippedBytes() const { return m_skipped; }

 private:
  void Compact();

  std::vector<uint8_t> m_buffer;
  size_t m_pos = 0;  // first byte not yet consumed
  uint64_t m_skipped = 0;
  StreamParserFrame m_frame{};
};

}  // namespace ustrel
