/*
 * Plays a file of framed audio and video through an index of byte ranges. Open only probes for a
 * header; BuildIndex then parses the whole file, and Next and the seeks work on the resulting
 * entries, so they find nothing until it has run. They share one cursor, moved through MoveTo,
 * which also updates the published position.
 */
#include "player/file/RawFileSource.h"

#include <algorithm>

#include "player/PlayerConstants.h"
#include "player/stream/FrameParser.h"

namespace playapi {

namespace {
constexpr size_t kProbeBytes = 64 * 1024;
constexpr size_t kIndexChunk = 1024 * 1024;
}  // namespace

RawFileSource::~RawFileSource() {
  if (file_ != nullptr) fclose(file_);
}

bool RawFileSource::Open(const std::string& path) {
  file_ = fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  if (fseeko(file_, 0, SEEK_END) != 0) return false;
  size_ = static_cast<uint64_t>(ftello(file_));
  rewind(file_);
  std::vector<uint8_t> probe(kProbeBytes);
  probe.resize(fread(probe.data(), 1, probe.size(), file_));
  // Every byte offset is tried, so a file that starts in the middle of a frame is still accepted
  // if a header follows within the probe.
  for (size_t i = 0; i < probe.size(); ++i) {
    kdframe::FrameHeader h;
    if (kdframe::ParseFrameHeader(probe.data() + i, probe.size() - i, &h) == kdframe::ParseResult::kOk) return true;
  }
  return false;
}

bool RawFileSource::BuildIndex() {
  FrameParser parser(kMaxStreamBuffer);
  std::vector<uint8_t> chunk(kIndexChunk);
  std::vector<Frame> frames;
  entries_.clear();
  videoEntries_.clear();
  rewind(file_);
  for (;;) {
    const size_t got = fread(chunk.data(), 1, chunk.size(), file_);
    if (got == 0) break;
    parser.Feed(chunk.data(), got, frames);
    for (const Frame& f : frames) {
      // Taken before the push below, the size is this frame's own entry number.
      if (f.IsVideo()) videoEntries_.push_back(entries_.size());
      entries_.push_back(Entry{f.offset, static_cast<uint32_t>(f.Bytes()), f.IsVideo(), f.IsKey()});
    }
    frames.clear();
  }
  MoveTo(0);
  return !entries_.empty();
}

bool RawFileSource::Next(Frame& frame) {
  if (cursor_ >= entries_.size()) {
    position_ = 1.0f;
    return false;
  }
  const Entry& e = entries_[cursor_];
  std::vector<uint8_t> bytes(e.bytes);
  if (fseeko(file_, static_cast<off_t>(e.offset), SEEK_SET) != 0 || fread(bytes.data(), 1, e.bytes, file_) != e.bytes) {
    return false;
  }
  kdframe::FrameHeader h;
  if (kdframe::ParseFrameHeader(bytes.data(), bytes.size(), &h) != kdframe::ParseResult::kOk) return false;
  frame = Frame();
  frame.header = h;
  frame.offset = e.offset;
  std::copy(bytes.begin(), bytes.begin() + static_cast<long>(h.headerSize), frame.rawHeader.begin());
  frame.payload.assign(bytes.begin() + static_cast<long>(h.headerSize), bytes.end());
  // The cursor moves only after a complete read and parse; a failure leaves it on the same entry.
  MoveTo(cursor_ + 1);
  return true;
}

void RawFileSource::MoveTo(size_t entry) {
  cursor_ = entry;
  if (size_ == 0 || entry >= entries_.size()) {
    position_ = entry >= entries_.size() ? 1.0f : 0.0f;
    return;
  }
  position_ = static_cast<float>(static_cast<double>(entries_[entry].offset) / static_cast<double>(size_));
}

bool RawFileSource::Seek(float position) {
  // Written as a negated range so that NaN is refused too.
  if (entries_.empty() || !(position >= 0.0f && position <= 1.0f)) return false;
  const uint64_t target = static_cast<uint64_t>(static_cast<double>(position) * static_cast<double>(size_));
  // The entry count stands for no key frame found. With size_ 1000, position 0.5 and key frames at
  // offsets 0, 400 and 600, the target is 500 and the entry at 400 is chosen.
  size_t chosen = entries_.size();
  for (size_t i = 0; i < entries_.size() && entries_[i].offset <= target; ++i) {
    if (entries_[i].key) chosen = i;
  }
  if (chosen == entries_.size()) {
    // Before the first key frame: start at the first one.
    const auto first = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.key; });
    if (first == entries_.end()) return false;
    chosen = static_cast<size_t>(first - entries_.begin());
  }
  MoveTo(chosen);
  return true;
}

bool RawFileSource::SeekToVideoFrame(long n, long* keyIndex) {
  if (n < 0 || static_cast<size_t>(n) >= videoEntries_.size()) return false;
  // With key frames at video numbers 0 and 25, a request for 30 lands on 25.
  for (long v = n; v >= 0; --v) {
    const size_t e = videoEntries_[static_cast<size_t>(v)];
    if (entries_[e].key) {
      MoveTo(e);
      *keyIndex = v;
      return true;
    }
  }
  return false;
}

long RawFileSource::NextVideoIndex() const {
  // Counts the video entries before the cursor: with videoEntries_ {0, 2, 3} and cursor_ 1 the
  // result is 1, and past the end it is the number of video frames.
  return static_cast<long>(std::lower_bound(videoEntries_.begin(), videoEntries_.end(), cursor_) - videoEntries_.begin());
}

}  // namespace playapi
