#pragma once
// Framing and byte codec of the devsim wire protocol.
//
// A message is a 16-byte header followed by its body, all little-endian:
//   0  u32 magic (kMagic)     4  u16 type (MsgType)    6  u16 flags (0)
//   8  u32 sequence number    12 u32 body length
// A request carries a non-zero sequence number; the answer is a Reply with the same number.
// Pushed messages (media frames, alarms, positions) carry sequence number 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simproto {

inline constexpr size_t kHeaderSize = 16;

struct MessageHeader {
  uint16_t type = 0;
  uint16_t flags = 0;
  uint32_t seq = 0;
  uint32_t length = 0;
};

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  void u8(uint8_t v) { buf_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
  // Texts: u16 length, then the bytes (cut at 65535).
  void str(const std::string& s);
  // Byte blocks: u32 length, then the bytes.
  void bytes(const uint8_t* data, size_t size);
  void bytes(const std::vector<uint8_t>& v) { bytes(v.data(), v.size()); }
  // Raw bytes without a length (the tail of a media frame).
  void raw(const uint8_t* data, size_t size) { buf_.insert(buf_.end(), data, data + size); }

  const std::vector<uint8_t>& data() const { return buf_; }
  std::vector<uint8_t>& data() { return buf_; }

 private:
  std::vector<uint8_t> buf_;
};

// Reads little-endian values; every read past the end sets the failed state and yields zero,
// so a truncated body is detected once with ok() instead of at every field.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int64_t i64() { return static_cast<int64_t>(u64()); }
  std::string str();
  std::vector<uint8_t> bytes();
  // The unread rest, without a length.
  const uint8_t* rest() const { return p_; }
  size_t remaining() const { return static_cast<size_t>(end_ - p_); }

  bool ok() const { return ok_; }

 private:
  bool take(size_t n);
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// The whole message (header and body) as bytes ready to send.
std::vector<uint8_t> EncodeMessage(uint16_t type, uint32_t seq, const uint8_t* body, size_t size);
inline std::vector<uint8_t> EncodeMessage(uint16_t type, uint32_t seq, const std::vector<uint8_t>& body) {
  return EncodeMessage(type, seq, body.data(), body.size());
}

// Cuts a byte stream into messages. Feed it what the socket gave; take messages while next()
// returns true. A bad magic or an oversized body puts it into the failed state for good: the
// connection must then be closed.
class MessageAssembler {
 public:
  void feed(const uint8_t* data, size_t size);
  bool next(MessageHeader* header, std::vector<uint8_t>* body);
  bool failed() const { return failed_; }
  size_t buffered() const { return buf_.size() - pos_; }

 private:
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace simproto
