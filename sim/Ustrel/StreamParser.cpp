/*
 * Collects container bytes cut at arbitrary points and hands them back as whole frames, one per
 * call. Input appends at the end of the buffer while Next moves a read position over frames and
 * foreign bytes. The exported functions at the end wrap the class behind an opaque handle.
 */
#include "sim/Ustrel/StreamParser.h"

#include <algorithm>
#include <new>

#include "sim/Ustrel/UstrelContainer.h"

namespace ustrel {

int StreamParser::Input(const uint8_t* data, int length) {
  if (length < 0 || (length > 0 && !data)) return STREAM_PARSER_BAD_ARGUMENT;
  // Done before the size check, so frames already taken out do not count against the limit. Input
  // that would exceed it is refused whole.
  Compact();
  if (m_buffer.size() + static_cast<size_t>(length) > kMaxBuffered) return STREAM_PARSER_BUFFER_FULL;
  m_buffer.insert(m_buffer.end(), data, data + length);
  return STREAM_PARSER_OK;
}

// Called from Input and not from Next, because erasing shifts the bytes that the last returned
// payload pointer refers to.
void StreamParser::Compact() {
  if (m_pos == 0) return;
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_pos));
  m_pos = 0;
}

StreamParserFrame* StreamParser::Next() {
  while (m_buffer.size() - m_pos >= kHeadSize) {
    const uint8_t* head = m_buffer.data() + m_pos;
    ContainerFrame f;
    uint32_t length = 0;
    if (!ReadHead(head, &f, &length)) {
      // Not a frame start: skip to the next possible magic.
      const uint8_t* end = m_buffer.data() + m_buffer.size();
      const uint8_t* next = std::search(head + 1, end, kMagic, kMagic + 4);
      const size_t skip = static_cast<size_t>(next - head);
      m_pos += skip;
      m_skipped += skip;
      continue;
    }
    // The position stays put, so the same head is read again after more input. A payload of 100
    // bytes needs 128 from here; with 90 present the answer is null.
    if (m_buffer.size() - m_pos < kHeadSize + length) return nullptr;  // the rest has not come yet
    m_frame = StreamParserFrame{};
    m_frame.payload = head + kHeadSize;
    m_frame.length = static_cast<int32_t>(length);
    m_frame.kind = f.kind;
    m_frame.videoKind = f.videoKind;
    m_frame.audioCode = f.audioCode;
    m_frame.year = f.year;
    m_frame.month = f.month;
    m_frame.day = f.day;
    m_frame.hour = f.hour;
    m_frame.minute = f.minute;
    m_frame.second = f.second;
    m_frame.frameRate = f.frameRate;
    m_frame.width = f.width;
    m_frame.height = f.height;
    m_frame.bitsPerSample = f.audioBits;
    m_frame.sampleRate = static_cast<int32_t>(f.sampleRate);
    m_pos += kHeadSize + length;
    return &m_frame;
  }
  return nullptr;
}

}  // namespace ustrel

// The nothrow form gives null on lack of memory, so that allocation failure does not throw through
// the C interface.
USTREL_API void* STREAM_PARSER_Create(int, int) { return new (std::nothrow) ustrel::StreamParser(); }

USTREL_API int STREAM_PARSER_InputData(void* parser, const uint8_t* data, int length) {
  if (!parser) return STREAM_PARSER_BAD_ARGUMENT;
  return static_cast<ustrel::StreamParser*>(parser)->Input(data, length);
}

USTREL_API StreamParserFrame* STREAM_PARSER_GetNextFrame(void* parser) {
  if (!parser) return nullptr;
  return static_cast<ustrel::StreamParser*>(parser)->Next();
}

USTREL_API void STREAM_PARSER_Destroy(void* parser) { delete static_cast<ustrel::StreamParser*>(parser); }
