/*
 * Turns frame descriptions into container bytes and back. AppendFrame and ReadHead rely on the
 * same offsets, so a change in one needs the matching change in the other. Integers are moved byte
 * by byte, which keeps the layout independent of the host's byte order and alignment.
 */
#include "sim/Ustrel/UstrelContainer.h"

#include <cstring>

namespace ustrel {
namespace {

// Low byte first: 1920 (0x0780) is stored as 80 07.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const uint8_t* p) {
  // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int after a
  // shift by 24.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// The length must not exceed kMaxPayload, because ReadHead refuses such a head. The payload is not
// touched when the length is 0.
void AppendFrame(const ContainerFrame& f, const uint8_t* payload, uint32_t length, std::vector<uint8_t>* out) {
  uint8_t head[kHeadSize];
  std::memcpy(head, kMagic, 4);
  head[4] = f.kind;
  head[5] = f.videoKind;
  head[6] = f.audioCode;
  head[7] = f.audioBits;
  Put16(head + 8, f.year);
  head[10] = f.month;
  head[11] = f.day;
  head[12] = f.hour;
  head[13] = f.minute;
  head[14] = f.second;
  head[15] = f.frameRate;
  Put16(head + 16, f.width);
  Put16(head + 18, f.height);
  Put32(head + 20, f.sampleRate);
  Put32(head + 24, length);
  out->insert(out->end(), head, head + kHeadSize);
  if (length > 0) out->insert(out->end(), payload, payload + length);
}

// Needs kHeadSize readable bytes. The outputs are written only after all checks pass, so a refusal
// leaves them unchanged.
bool ReadHead(const uint8_t* head, ContainerFrame* f, uint32_t* length) {
  if (std::memcmp(head, kMagic, 4) != 0) return false;
  if (head[4] != 1 && head[4] != 2) return false;
  const uint32_t len = Get32(head + 24);
  if (len > kMaxPayload) return false;
  f->kind = head[4];
  f->videoKind = head[5];
  f->audioCode = head[6];
  f->audioBits = head[7];
  f->year = Get16(head + 8);
  f->month = head[10];
  f->day = head[11];
  f->hour = head[12];
  f->minute = head[13];
  f->second = head[14];
  f->frameRate = head[15];
  f->width = Get16(head + 16);
  f->height = Get16(head + 18);
  f->sampleRate = Get32(head + 20);
  *length = len;
  return true;
}

}  // namespace ustrel
