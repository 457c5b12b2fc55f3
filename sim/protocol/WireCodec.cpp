/*
 * Turns values into little-endian bytes and back, and frames them as messages on a stream. The
 * writer appends to one growing vector, which EncodeMessage fills with header and body and then
 * moves out. The reader checks each read against the bytes left and yields zeros after the first
 * shortfall. The assembler collects stream bytes in feed(), and next() cuts one message per call
 * until a bad header stops both for good.
 */
#include "sim/protocol/WireCodec.h"

#include <cstring>

#include "sim/protocol/SimConstants.h"

namespace simproto {

void ByteWriter::u16(uint16_t v) {
  buf_.push_back(static_cast<uint8_t>(v));
  buf_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::u64(uint64_t v) {
  for (int i = 0; i < 8; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::str(const std::string& s) {
  // The length is cut before it is written, so prefix and bytes agree: a text of 70000 bytes goes
  // out as 65535 and that many bytes.
  const size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
  u16(static_cast<uint16_t>(n));
  raw(reinterpret_cast<const uint8_t*>(s.data()), n);
}

void ByteWriter::bytes(const uint8_t* data, size_t size) {
  u32(static_cast<uint32_t>(size));
  raw(data, size);
}

bool ByteReader::take(size_t n) {
  // A failure sticks: after one short read even a smaller one that would fit is refused, so no
  // field is read from a wrong offset.
  if (!ok_ || remaining() < n) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::u8() {
  if (!take(1)) return 0;
  return *p_++;
}

uint16_t ByteReader::u16() {
  if (!take(2)) return 0;
  const uint16_t v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
  p_ += 2;
  return v;
}

uint32_t ByteReader::u32() {
  if (!take(4)) return 0;
  uint32_t v = 0;
  // Starts at the highest byte: 54 56 53 4D gives 0x4D535654.
  for (int i = 3; i >= 0; --i) v = v << 8 | p_[i];
  p_ += 4;
  return v;
}

uint64_t ByteReader::u64() {
  if (!take(8)) return 0;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p_[i];
  p_ += 8;
  return v;
}

std::string ByteReader::str() {
  const uint16_t n = u16();
  // When the length itself could not be read, n is 0, but take(0) still fails because ok_ is
  // already false.
  if (!take(n)) return std::string();
  std::string s(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return s;
}

std::vector<uint8_t> ByteReader::bytes() {
  const uint32_t n = u32();
  // The length is checked against the bytes present before the vector is allocated, so a corrupt
  // length cannot demand gigabytes.
  if (!take(n)) return {};
  std::vector<uint8_t> v(p_, p_ + n);
  p_ += n;
  return v;
}

std::vector<uint8_t> EncodeMessage(uint16_t type, uint32_t seq, const uint8_t* body, size_t size) {
  ByteWriter w;
  w.data().reserve(kHeaderSize + size);
  w.u32(kMagic);
  w.u16(type);
  w.u16(0);
  w.u32(seq);
  w.u32(static_cast<uint32_t>(size));
  w.raw(body, size);
  return std::move(w.data());
}

void MessageAssembler::feed(const uint8_t* data, size_t size) {
  if (failed_) return;
  // Drop consumed bytes once they dominate, so the buffer does not grow without end.
  if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
  }
  buf_.insert(buf_.end(), data, data + size);
}

bool MessageAssembler::next(MessageHeader* header, std::vector<uint8_t>* body) {
  if (failed_ || buffered() < kHeaderSize) return false;
  ByteReader r(buf_.data() + pos_, kHeaderSize);
  const uint32_t magic = r.u32();
  MessageHeader h;
  h.type = r.u16();
  h.flags = r.u16();
  h.seq = r.u32();
  h.length = r.u32();
  // Judged from the header alone, so an oversized message is refused before its body is buffered.
  if (magic != kMagic || h.length > kMaxBodySize) {
    failed_ = true;
    return false;
  }
  // pos_ has not moved yet, so the same header is parsed again once feed() has brought more bytes.
  if (buffered() < kHeaderSize + h.length) return false;
  const uint8_t* start = buf_.data() + pos_ + kHeaderSize;
  // The body is copied out because the next feed() may shift or reallocate buf_.
  body->assign(start, start + h.length);
  pos_ += kHeaderSize + h.length;
  *header = h;
  return true;
}

}  // namespace simproto
