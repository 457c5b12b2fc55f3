#pragma once
// The stream framing that adapters put in front of every compressed frame, so the player finds
// frame boundaries, sizes and times without knowing any vendor's container. The same headers
// frame talk audio sent to a device and the frames of raw record files.
//
// Three header kinds, each starting with 00 00 01 and a kind byte; multi-byte fields are
// little-endian and are written byte by byte, so the code is independent of host byte order.
//   key frame   (16 bytes): 00 00 01 FD, codec/size bits, rate, width/8, height/8, time, length
//   other frame  (8 bytes): 00 00 01 FC, length (32 bits)
//   audio        (8 bytes): 00 00 01 F0, codec, format, length (16 bits)
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace kdframe {

inline constexpr uint8_t kKindKeyFrame = 0xFD;
inline constexpr uint8_t kKindOtherFrame = 0xFC;
inline constexpr uint8_t kKindAudio = 0xF0;

inline constexpr size_t kKeyFrameHeaderSize = 16;
inline constexpr size_t kOtherFrameHeaderSize = 8;
inline constexpr size_t kAudioHeaderSize = 8;
// Longest header: a parser needs at most this many bytes to know a header's kind and length.
inline constexpr size_t kMaxHeaderSize = kKeyFrameHeaderSize;

// Codec value in the low four bits of the key-frame header's byte 4.
inline constexpr uint8_t kCodecH264 = 2;

// Data types of the stream data callback, passed unchanged to the player's data input.
inline constexpr int kDataTypeKeyFrameHeader = 1;  // a 16-byte key-frame header
inline constexpr int kDataTypeVideo = 3;           // an other-frame header or video payload
inline constexpr int kDataTypeAudio = 10;          // an audio header or audio payload

// Talk frames built for a device: codec byte of the audio header, format byte always 2.
inline constexpr uint8_t kTalkCodecPcm8 = 7;
inline constexpr uint8_t kTalkCodecPcm16 = 12;
inline constexpr uint8_t kTalkCodecAlaw = 14;
inline constexpr uint8_t kTalkCodecMulaw = 10;
inline constexpr uint8_t kTalkFormatByte = 2;

// How a producer stores width and height in the key-frame header.
enum class SizeStyle {
  // Parts at or above 2048 go to byte 4 bits 4-5 (width) and 6-7 (height); bytes 6-7 hold
  // (dimension mod 2048) / 8. Sizes up to 8191 survive.
  kHighBits,
  // Byte 4 carries only the codec; bytes 6-7 hold dimension / 8 cut to 8 bits, so sizes above
  // 2047 do not survive. The adapters that re-pack a parser's or a vendor's frames write this.
  kTruncated,
};

// The fields of the packed time word (local time of a frame).
struct FrameTime {
  int year = 2000;  // 2000-2063
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
  int second = 0;   // 0-59
};

// (year - 2000) << 26 | month << 22 | day << 17 | hour << 12 | minute << 6 | second.
inline uint32_t PackFrameTime(const FrameTime& t) {
  return (static_cast<uint32_t>(t.year - 2000) & 0x3F) << 26 | (static_cast<uint32_t>(t.month) & 0xF) << 22 |
         (static_cast<uint32_t>(t.day) & 0x1F) << 17 | (static_cast<uint32_t>(t.hour) & 0x1F) << 12 |
         (static_cast<uint32_t>(t.minute) & 0x3F) << 6 | (static_cast<uint32_t>(t.second) & 0x3F);
}

inline FrameTime UnpackFrameTime(uint32_t word) {
  FrameTime t;
  t.year = static_cast<int>(word >> 26) + 2000;
  t.month = static_cast<int>(word >> 22 & 0xF);
  t.day = static_cast<int>(word >> 17 & 0x1F);
  t.hour = static_cast<int>(word >> 12 & 0x1F);
  t.minute = static_cast<int>(word >> 6 & 0x3F);
  t.second = static_cast<int>(word & 0x3F);
  return t;
}

// The time word of a time_t, read as local time.
inline uint32_t PackLocalTime(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  FrameTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return PackFrameTime(t);
}

// The local time_t of a time word.
inline time_t UnpackLocalTime(uint32_t word) {
  const FrameTime t = UnpackFrameTime(word);
  struct tm local {};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  return mktime(&local);
}

inline void PutLe16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLe32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}

inline uint16_t GetLe16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }

inline uint32_t GetLe32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

inline void PutStartCode(uint8_t* out, uint8_t kind) {
  out[0] = 0;
  out[1] = 0;
  out[2] = 1;
  out[3] = kind;
}

// What a key-frame header says about its frame.
struct KeyFrameInfo {
  int width = 0;
  int height = 0;
  int frameRate = 0;        // low 8 bits are kept
  uint32_t time = 0;        // packed local time, or a producer's raw timestamp bits
  uint32_t payloadLength = 0;
  uint8_t codec = kCodecH264;
};

// Writes the 16-byte key-frame header into `out`.
inline void WriteKeyFrameHeader(uint8_t* out, const KeyFrameInfo& info, SizeStyle style) {
  const uint32_t w = static_cast<uint32_t>(info.width);
  const uint32_t h = static_cast<uint32_t>(info.height);
  PutStartCode(out, kKindKeyFrame);
  uint8_t b4 = info.codec & 0x0F;
  if (style == SizeStyle::kHighBits) {
    b4 = static_cast<uint8_t>(b4 | ((w / 2048) << 4 & 0x30) | ((h / 2048) << 6 & 0xC0));
    out[6] = static_cast<uint8_t>((w % 2048) / 8);
    out[7] = static_cast<uint8_t>((h % 2048) / 8);
  } else {
    out[6] = static_cast<uint8_t>(w / 8);
    out[7] = static_cast<uint8_t>(h / 8);
  }
  out[4] = b4;
  out[5] = static_cast<uint8_t>(info.frameRate);
  PutLe32(out + 8, info.time);
  PutLe32(out + 12, info.payloadLength);
}

// Writes the 8-byte other-frame header into `out`.
inline void WriteOtherFrameHeader(uint8_t* out, uint32_t payloadLength) {
  PutStartCode(out, kKindOtherFrame);
  PutLe32(out + 4, payloadLength);
}

// Writes the 8-byte audio header into `out`.
inline void WriteAudioHeader(uint8_t* out, uint8_t codec, uint8_t format, uint16_t payloadLength) {
  PutStartCode(out, kKindAudio);
  out[4] = codec;
  out[5] = format;
  PutLe16(out + 6, payloadLength);
}

// The header of a talk frame; the payload follows at byte 8 and the frame's length is payload + 8.
inline void WriteTalkHeader(uint8_t* out, uint8_t talkCodec, uint16_t payloadLength) {
  WriteAudioHeader(out, talkCodec, kTalkFormatByte, payloadLength);
}

enum class HeaderKind { kKeyFrame, kOtherFrame, kAudio };

// A parsed header of any kind.
struct FrameHeader {
  HeaderKind kind = HeaderKind::kOtherFrame;
  size_t headerSize = 0;
  uint32_t payloadLength = 0;
  KeyFrameInfo key;          // key frames only (payloadLength repeated there)
  uint8_t audioCodec = 0;    // audio only
  uint8_t audioFormat = 0;   // audio only
};

enum class ParseResult {
  kOk,          // `out` holds the header
  kNeedMore,    // the bytes so far are a valid beginning; more are needed
  kNotAHeader,  // no start code with a known kind at the first byte
};

// The header kind of a kind byte, false for an unknown one.
inline bool KindOf(uint8_t kindByte, HeaderKind* kind, size_t* size) {
  switch (kindByte) {
    case kKindKeyFrame: *kind = HeaderKind::kKeyFrame; *size = kKeyFrameHeaderSize; return true;
    case kKindOtherFrame: *kind = HeaderKind::kOtherFrame; *size = kOtherFrameHeaderSize; return true;
    case kKindAudio: *kind = HeaderKind::kAudio; *size = kAudioHeaderSize; return true;
    default: return false;
  }
}

// Reads the header at the start of `data`. Sizes of key frames are decoded with the high bits of
// byte 4, which is exact for both size styles below 2048.
inline ParseResult ParseFrameHeader(const uint8_t* data, size_t size, FrameHeader* out) {
  static const uint8_t kStart[3] = {0, 0, 1};
  for (size_t i = 0; i < 3 && i < size; ++i) {
    if (data[i] != kStart[i]) return ParseResult::kNotAHeader;
  }
  if (size < 4) return ParseResult::kNeedMore;
  HeaderKind kind;
  size_t headerSize;
  if (!KindOf(data[3], &kind, &headerSize)) return ParseResult::kNotAHeader;
  if (size < headerSize) return ParseResult::kNeedMore;
  FrameHeader h;
  h.kind = kind;
  h.headerSize = headerSize;
  switch (kind) {
    case HeaderKind::kKeyFrame:
      h.key.codec = data[4] & 0x0F;
      h.key.width = (data[4] >> 4 & 0x3) * 2048 + data[6] * 8;
      h.key.height = (data[4] >> 6 & 0x3) * 2048 + data[7] * 8;
      h.key.frameRate = data[5];
      h.key.time = GetLe32(data + 8);
      h.key.payloadLength = GetLe32(data + 12);
      h.payloadLength = h.key.payloadLength;
      break;
    case HeaderKind::kOtherFrame:
      h.payloadLength = GetLe32(data + 4);
      break;
    case HeaderKind::kAudio:
      h.audioCodec = data[4];
      h.audioFormat = data[5];
      h.payloadLength = GetLe16(data + 6);
      break;
  }
  *out = h;
  return ParseResult::kOk;
}

}  // namespace kdframe
