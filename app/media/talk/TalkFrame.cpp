/*
 * Turns one captured block into a frame for the device: the audio type picks the payload coding,
 * and the header is written in front of the payload. Both G.711 encoders share one loop and differ
 * only in the sample function. Nothing is kept between calls, so the caller owns every buffer.
 */
#include "app/media/talk/TalkFrame.h"

#include <cstdint>
#include <cstring>

#include "SDK/include/G711.h"
#include "SDK/include/StreamFrame.h"
#include "app/media/talk/TalkConstants.h"

namespace {

using SampleCode = uint8_t (*)(int16_t);

// `out` must have room for inputBytes / 2 bytes. Five input bytes give two codes, and zero or a
// negative length gives none.
int Encode(const void* samples, unsigned char* out, int inputBytes, int* outLength, SampleCode code) {
  const int count = inputBytes > 0 ? inputBytes / 2 : 0;
  // Bytes are read one by one: a captured block need not be aligned for 16-bit access.
  const auto* bytes = static_cast<const unsigned char*>(samples);
  for (int i = 0; i < count; ++i) {
    // The low byte comes first: 34 12 becomes 0x1234, and 00 80 becomes 0x8000, which is -32768
    // once signed.
    const auto sample = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    out[i] = code(sample);
  }
  if (outLength != nullptr) *outLength = count;
  return 1;
}

}  // namespace

int EncodeG711ALaw(const void* samples, unsigned char* out, int inputBytes, int* outLength) {
  return Encode(samples, out, inputBytes, outLength, &g711::LinearToAlaw);
}

int EncodeG711MuLaw(const void* samples, unsigned char* out, int inputBytes, int* outLength) {
  return Encode(samples, out, inputBytes, outLength, &g711::LinearToUlaw);
}

namespace media {

TalkAudioLayout TalkLayoutOf(int audioType) {
  switch (audioType) {
    case kTalkTypePcmA:
      return {kTalkBlockPcm, kTalkPortType0};
    case kTalkTypeAlaw:
      return {kTalkBlockAlaw, kTalkPortOther};
    case kTalkTypeSilent:
    case kTalkTypeMulaw:
      return {kTalkBlockShort, kTalkPortOther};
    default:
      return {kTalkBlockPcm, kTalkPortOther};
  }
}

int BuildTalkFrame(int audioType, int bitsPerSample, const unsigned char* block, int length, unsigned char* out,
                   int outSize) {
  if (length < 0 || outSize < 0) return -1;
  const bool pcm = audioType == kTalkTypePcmA || audioType == kTalkTypePcmB;
  const bool g711 = audioType == kTalkTypeAlaw || audioType == kTalkTypeMulaw;
  // A-law with 960 bytes gives a payload of 480 and a frame of 488, while PCM with 1024 bytes
  // gives 1032. An odd G.711 length rounds down just as the encoder does, so the header matches
  // the bytes written.
  const int payload = pcm ? length : g711 ? length / 2 : 0;
  const int frame = static_cast<int>(kdframe::kAudioHeaderSize) + payload;
  if (frame > outSize) return -1;
  // Comes after the size check, so a refused block leaves `out` untouched. Types that encode
  // nothing still clear it before returning 0.
  std::memset(out, 0, static_cast<size_t>(outSize));
  if (!pcm && !g711) return 0;

  unsigned char* body = out + kdframe::kAudioHeaderSize;
  uint8_t codec = kdframe::kTalkCodecPcm8;
  if (pcm) {
    if (bitsPerSample == 16) codec = kdframe::kTalkCodecPcm16;
    // The sum is cut to one byte: 0x00 becomes 0x80 and 0x90 becomes 0x10. Each byte is shifted by
    // itself, also when samples are 16 bits wide.
    for (int i = 0; i < length; ++i) body[i] = static_cast<unsigned char>(block[i] + kTalkPcmOffset);
  } else if (audioType == kTalkTypeAlaw) {
    codec = kdframe::kTalkCodecAlaw;
    EncodeG711ALaw(block, body, length, nullptr);
  } else {
    codec = kdframe::kTalkCodecMulaw;
    EncodeG711MuLaw(block, body, length, nullptr);
  }
  kdframe::WriteTalkHeader(out, codec, static_cast<uint16_t>(payload));
  return frame;
}

}  // namespace media
