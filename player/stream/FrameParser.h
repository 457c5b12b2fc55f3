#pragma once
// Splits an input byte stream into frames of the adapters' framing, whatever the chunking: a
// header in one call and its payload in the next, many frames in one call, or single bytes.
// Garbage between frames is skipped, a header with an impossible length is dropped, and a video
// frame cut short by the next header (a framing start code cannot occur inside H.264 data) is
// dropped; all of it is counted. Nothing is read beyond the bytes handed in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/stream/Frame.h"

namespace playapi {

struct ParserCounters {
  uint64_t frames = 0;        // complete frames handed out
  uint64_t dropped = 0;       // impossible headers and truncated frames
  uint64_t garbageBytes = 0;  // bytes skipped between frames
};

class FrameParser {
 public:
  // Payloads longer than maxPayload are impossible (they could never be buffered).
  explicit FrameParser(uint32_t maxPayload);

  // Appends every frame these bytes complete to `out`.
  void Feed(const uint8_t* data, size_t size, std::vector<Frame>& out);
  // Forgets a partly received frame.
  void Reset();
  // Bytes were refused before they reached the parser: the next video frame follows a loss.
  void NoteLoss() { lost_ = true; }
  // Bytes held for a frame not yet complete.
  size_t PendingBytes() const;
  const ParserCounters& Counters() const { return counters_; }

 private:
  void Consume(const uint8_t* data, size_t size, uint64_t base, std::vector<Frame>& out);
  // Parses what the header buffer holds; returns leftover bytes that follow a found header.
  bool TakeHeader(std::vector<uint8_t>& leftover);
  bool Plausible(const kdframe::FrameHeader& h) const;

  enum class State { kHeader, kPayload };
  State state_ = State::kHeader;
  uint32_t maxPayload_;
  std::vector<uint8_t> header_;  // bytes of a possible header, header_[0] is a zero byte
  uint64_t headerStart_ = 0;     // stream offset of header_[0]
  uint64_t fed_ = 0;             // bytes fed so far
  Frame current_;
  bool lost_ = false;  // a frame was dropped since the last one handed out
  ParserCounters counters_;
};

// Position in `data` of a framing start code (00 00 01 FD/FC/F0) that lies wholly within the
// payload region formed by `tail` (the payload's last bytes so far) followed by data[0, size):
// a negative value means it starts inside the tail. Returns false when there is none.
bool FindFramingStart(const std::vector<uint8_t>& tail, const uint8_t* data, size_t size, long* where);

}  // namespace playapi
