#pragma once
// The container in which SK devices' streams travel from the network library to the parser:
// every frame is a 28-byte head followed by its payload; multi-byte fields are little-endian.
//   0 "SKFR"  4 kind  5 video sub-kind  6 audio code  7 audio bits  8 year (16 bits)
//   10 month  11 day  12 hour  13 minute  14 second  15 frame rate  16 width (16)  18 height (16)
//   20 sample rate (32)  24 payload length (32)
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ustrel {

inline constexpr uint8_t kMagic[4] = {'S', 'K', 'F', 'R'};
inline constexpr size_t kHeadSize = 28;
// A head announcing more than this is taken as corrupt and skipped.
inline constexpr uint32_t kMaxPayload = 8u * 1024 * 1024;
// Bytes a parser buffers at most; input beyond it is refused until frames are taken out.
inline constexpr size_t kMaxBuffered = 2 * (kMaxPayload + kHeadSize);

// Audio encoding codes (the codec byte of the adapters' audio header uses the same values).
inline constexpr uint8_t kAudioAlaw = 14;
inline constexpr uint8_t kAudioMulaw = 10;

struct ContainerFrame {
  uint8_t kind = 1;       // 1 video, 2 audio
  uint8_t videoKind = 0;  // 0 key, 1 other
  uint8_t audioCode = 0;
  uint8_t audioBits = 0;
  uint16_t year = 2000;
  uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
  uint8_t frameRate = 0;
  uint16_t width = 0, height = 0;
  uint32_t sampleRate = 0;
};

// Appends head and payload to `out`.
void AppendFrame(const ContainerFrame& frame, const uint8_t* payload, uint32_t length, std::vector<uint8_t>* out);

// Reads a head; false when `head` is not one (wrong magic, kind or length).
bool ReadHead(const uint8_t* head, ContainerFrame* frame, uint32_t* length);

}  // namespace ustrel
