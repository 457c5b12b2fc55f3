/*
 * Cuts a byte stream that arrives in arbitrary pieces into frames, keeping its state between calls
 * to Feed. Consume alternates between collecting header bytes, which TakeHeader checks, and
 * filling a payload to the length the header gave; finished frames are appended to the caller's
 * vector. While a video payload fills, FindFramingStart looks for a new header inside it, and if
 * one turns up the partial frame is given up. Bytes that begin no header are skipped and counted
 * as garbage.
 */
#include "player/stream/FrameParser.h"

#include <algorithm>
#include <cstring>

namespace playapi {

namespace {

// Payload memory is taken as bytes arrive; a header's length alone reserves at most this much.
constexpr size_t kReserveCap = 512 * 1024;

bool IsKindByte(uint8_t b) {
  return b == kdframe::kKindKeyFrame || b == kdframe::kKindOtherFrame || b == kdframe::kKindAudio;
}

bool IsStartAt(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && IsKindByte(p[3]); }

// The kind byte at index 3 decides the full size. An unknown kind yields 4, already reached, so
// TakeHeader gets to judge the bytes at once.
size_t HeaderTarget(const std::vector<uint8_t>& header) {
  if (header.size() < 4) return 4;
  kdframe::HeaderKind kind;
  size_t size = 0;
  return kdframe::KindOf(header[3], &kind, &size) ? size : 4;
}

}  // namespace

bool FindFramingStart(const std::vector<uint8_t>& tail, const uint8_t* data, size_t size, long* where) {
  const size_t k = std::min<size_t>(3, tail.size());
  const size_t m = std::min<size_t>(3, size);
  uint8_t joint[6];
  std::copy(tail.end() - static_cast<long>(k), tail.end(), joint);
  std::copy(data, data + m, joint + k);
  // Finds a start split between tail and data. A tail ending in 00 00 with data beginning 01 and a
  // kind byte gives where = -2.
  for (size_t j = 0; j < k && j + 3 < k + m; ++j) {
    if (IsStartAt(joint + j)) {
      *where = static_cast<long>(j) - static_cast<long>(k);
      return true;
    }
  }
  size_t q = 2;
  while (q + 1 < size) {
    // The search stops one byte short of the end so data[q + 1] is readable; a start cut off there
    // is found next time through the tail.
    const void* hit = std::memchr(data + q, 1, size - 1 - q);
    if (hit == nullptr) break;
    q = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
    if (data[q - 2] == 0 && data[q - 1] == 0 && IsKindByte(data[q + 1])) {
      *where = static_cast<long>(q - 2);
      return true;
    }
    ++q;
  }
  return false;
}

FrameParser::FrameParser(uint32_t maxPayload) : maxPayload_(maxPayload) {}

void FrameParser::Feed(const uint8_t* data, size_t size, std::vector<Frame>& out) {
  if (data == nullptr || size == 0) return;
  Consume(data, size, fed_, out);
  fed_ += size;
}

// fed_ and the counters are kept, so offsets go on counting across a reset.
void FrameParser::Reset() {
  lost_ = false;
  state_ = State::kHeader;
  header_.clear();
  current_ = Frame();
}

size_t FrameParser::PendingBytes() const {
  size_t pending = header_.size();
  if (state_ == State::kPayload) pending += current_.header.headerSize + current_.payload.size();
  return pending;
}

bool FrameParser::Plausible(const kdframe::FrameHeader& h) const {
  return h.payloadLength > 0 && h.payloadLength <= maxPayload_;
}

void FrameParser::Consume(const uint8_t* data, size_t size, uint64_t base, std::vector<Frame>& out) {
  size_t i = 0;
  while (i < size) {
    if (state_ == State::kPayload) {
      Frame& f = current_;
      const size_t take = std::min<size_t>(f.header.payloadLength - f.payload.size(), size - i);
      long at = 0;
      if (f.IsVideo() && FindFramingStart(f.payload, data + i, take, &at)) {
        // The frame was cut short: the next header begins inside what should be its payload.
        ++counters_.dropped;
        lost_ = true;
        state_ = State::kHeader;
        if (at < 0) {
          // The header began in bytes already stored. They must be copied out before current_ is
          // replaced, since f refers to it; i stays put. For at = -2 the header starts two bytes
          // before base + i.
          header_.assign(f.payload.end() + at, f.payload.end());
          headerStart_ = base + i - static_cast<uint64_t>(-at);
        } else {
          header_.clear();
          i += static_cast<size_t>(at);
        }
        current_ = Frame();
        continue;
      }
      f.payload.insert(f.payload.end(), data + i, data + i + take);
      i += take;
      if (f.payload.size() == f.header.payloadLength) {
        // Audio leaves lost_ standing, so the mark reaches the next video frame.
        if (f.IsVideo()) {
          f.afterLoss = lost_;
          lost_ = false;
        }
        out.push_back(std::move(current_));
        ++counters_.frames;
        current_ = Frame();
        state_ = State::kHeader;
      }
      continue;
    }
    if (header_.empty()) {
      const void* zero = std::memchr(data + i, 0, size - i);
      const size_t p = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
      counters_.garbageBytes += p - i;
      i = p;
      if (i == size) break;
      headerStart_ = base + i;
    }
    const size_t target = HeaderTarget(header_);
    if (header_.size() < target) {
      const size_t n = std::min(target - header_.size(), size - i);
      header_.insert(header_.end(), data + i, data + i + n);
      i += n;
    }
    std::vector<uint8_t> leftover;
    // Leftover bytes were already taken from data, so they are parsed first, under their own
    // offset, before the loop goes on.
    if (TakeHeader(leftover) && !leftover.empty()) {
      Consume(leftover.data(), leftover.size(), current_.offset + current_.header.headerSize, out);
    }
  }
}

bool FrameParser::TakeHeader(std::vector<uint8_t>& leftover) {
  while (!header_.empty()) {
    kdframe::FrameHeader h;
    const kdframe::ParseResult r = kdframe::ParseFrameHeader(header_.data(), header_.size(), &h);
    if (r == kdframe::ParseResult::kNeedMore) return false;
    if (r == kdframe::ParseResult::kOk && Plausible(h)) {
      current_ = Frame();
      current_.header = h;
      std::copy(header_.begin(), header_.begin() + static_cast<long>(h.headerSize), current_.rawHeader.begin());
      current_.offset = headerStart_;
      current_.payload.reserve(std::min<size_t>(h.payloadLength, kReserveCap));
      leftover.assign(header_.begin() + static_cast<long>(h.headerSize), header_.end());
      header_.clear();
      state_ = State::kPayload;
      return true;
    }
    // A well-formed header whose length Plausible refuses counts as a lost frame, not as garbage.
    if (r == kdframe::ParseResult::kOk) {
      ++counters_.dropped;
      lost_ = true;
    } else {
      ++counters_.garbageBytes;
    }
    // Dropping one byte, then skipping to the next zero, keeps a header that starts inside the
    // rejected bytes: 00 00 00 01 leaves 00 00 01. headerStart_ moves along so the frame's offset
    // stays right.
    header_.erase(header_.begin());
    ++headerStart_;
    const auto zero = std::find(header_.begin(), header_.end(), 0);
    counters_.garbageBytes += static_cast<uint64_t>(zero - header_.begin());
    headerStart_ += static_cast<uint64_t>(zero - header_.begin());
    header_.erase(header_.begin(), zero);
  }
  return false;
}

}  // namespace playapi
