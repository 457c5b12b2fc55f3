#pragma once
// Talk frames: the capture block and talk port of each audio type, G.711 compression of
// captured samples and the frame handed to the adapter (00 00 01 F0, codec, 2, payload length
// little-endian, payload).

namespace media {

struct TalkAudioLayout {
  int captureBlock;  // bytes per captured block
  int talkPort;      // player port that plays the device's audio
};

TalkAudioLayout TalkLayoutOf(int audioType);

// Builds the frame of one captured block into `out` (zeroed first) and returns the length to
// send: payload + 8, or 0 for the types that encode nothing. -1 when the frame would not fit
// `outSize` or the length is negative: the block is dropped.
int BuildTalkFrame(int audioType, int bitsPerSample, const unsigned char* block, int length, unsigned char* out,
                   int outSize);

}  // namespace media

// ITU-T G.711 of each little-endian signed 16-bit sample, one byte per sample: `outLength`
// becomes inputBytes / 2 (a trailing odd byte is ignored). Return 1.
int EncodeG711ALaw(const void* samples, unsigned char* out, int inputBytes, int* outLength);
int EncodeG711MuLaw(const void* samples, unsigned char* out, int inputBytes, int* outLength);
