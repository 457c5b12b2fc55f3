/*
 * Turns a filled media head and a payload into the bytes of one pushed frame. Senders set the
 * head's fields, call StampFrame, then pass it to BuildFrameBody, which needs the time in place by
 * then because the key frame framing carries a copy of it. FramingSize lets playback count the
 * framing bytes without building a frame.
 */
#include "sim/devsim/stream/FrameBuilder.h"

#include <ctime>

#include "SDK/include/StreamFrame.h"

namespace devsim {

using simproto::MediaFrame;

void StampFrame(MediaFrame* head, int64_t deviceMs) {
  head->timestampMs = static_cast<uint64_t>(deviceMs);
  const time_t secs = static_cast<time_t>(deviceMs / 1000);
  struct tm local {};
  localtime_r(&secs, &local);
  head->local.year = static_cast<uint16_t>(local.tm_year + 1900);
  head->local.month = static_cast<uint8_t>(local.tm_mon + 1);
  head->local.day = static_cast<uint8_t>(local.tm_mday);
  head->local.hour = static_cast<uint8_t>(local.tm_hour);
  head->local.minute = static_cast<uint8_t>(local.tm_min);
  head->local.second = static_cast<uint8_t>(local.tm_sec);
  // The part below a second, scaled to microseconds: 1500 ms leaves 500, stored as 500000.
  head->local.micros = static_cast<uint32_t>(deviceMs % 1000) * 1000;
}

// Must agree with the header sizes BuildFrameBody writes for video, or playback's byte positions
// drift from what is sent.
size_t FramingSize(bool framed, bool key) {
  if (!framed) return 0;
  return key ? kdframe::kKeyFrameHeaderSize : kdframe::kOtherFrameHeaderSize;
}

std::vector<uint8_t> BuildFrameBody(const MediaFrame& head, const uint8_t* data, size_t size, bool corrupt) {
  simproto::ByteWriter w;
  w.data().reserve(64 + size);
  head.writeHead(w);
  if (head.flags & simproto::kFlagFramed) {
    uint8_t framing[kdframe::kMaxHeaderSize];
    size_t n = 0;
    if (head.audio()) {
      kdframe::WriteAudioHeader(framing, kdframe::kTalkCodecAlaw, head.bits, static_cast<uint16_t>(size));
      n = kdframe::kAudioHeaderSize;
    } else if (head.key()) {
      kdframe::KeyFrameInfo info;
      info.width = head.width;
      info.height = head.height;
      info.frameRate = head.fps;
      kdframe::FrameTime t;
      t.year = head.local.year;
      t.month = head.local.month;
      t.day = head.local.day;
      t.hour = head.local.hour;
      t.minute = head.local.minute;
      t.second = head.local.second;
      info.time = kdframe::PackFrameTime(t);
      // The length given to the framing is that of the payload alone, without the header.
      info.payloadLength = static_cast<uint32_t>(size);
      kdframe::WriteKeyFrameHeader(framing, info, kdframe::SizeStyle::kHighBits);
      n = kdframe::kKeyFrameHeaderSize;
    } else {
      kdframe::WriteOtherFrameHeader(framing, static_cast<uint32_t>(size));
      n = kdframe::kOtherFrameHeaderSize;
    }
    w.raw(framing, n);
  }
  const size_t payloadAt = w.data().size();
  w.raw(data, size);
  if (corrupt) {
    // Flips every seventh byte from payload offset 16 and keeps the length: of 30 bytes, offsets
    // 16 and 23 change. A payload of 16 bytes or fewer stays whole.
    for (size_t i = payloadAt + 16; i < w.data().size(); i += 7) w.data()[i] ^= 0x5A;
  }
  return std::move(w.data());
}

}  // namespace devsim
