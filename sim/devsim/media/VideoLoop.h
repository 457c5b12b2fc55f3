#pragma once
// Short loops of real H.264 (Annex B) made once with libavcodec (x264). A loop starts with an
// IDR and has one IDR per second; every IDR carries SPS and PPS, so a viewer may join at any
// key frame and the loop may be played round and round.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/devsim/media/Picture.h"

namespace devsim {

struct EncodedFrame {
  std::vector<uint8_t> data;
  bool key = false;
};

struct VideoLoop {
  int width = 0;
  int height = 0;
  int fps = 25;
  std::vector<EncodedFrame> frames;
  uint64_t loopBytes = 0;  // sum of the frames' sizes

  // Bytes of the first `count` frames of the loop played round and round, each key frame with
  // `keyExtra` and each other frame with `otherExtra` bytes of framing in front.
  uint64_t bytesOf(uint64_t count, size_t keyExtra, size_t otherExtra) const;
  // The loop index of the key frame at or before `index`.
  size_t keyAtOrBefore(size_t index) const;
};

// Loops last two seconds.
inline constexpr int kLoopSeconds = 2;

// The bit rate a loop is encoded at (bits per second), like a camera of that size and rate.
int64_t LoopBitRate(int width, int height, int fps);

// Encodes a loop; null with `error` set when the encoder is missing or refuses.
std::shared_ptr<VideoLoop> EncodeLoop(const PictureSpec& look, int fps, std::string* error);

// One JPEG picture of the scene (the snapshots that record searches list as pictures).
std::vector<uint8_t> EncodeJpeg(const PictureSpec& look, std::string* error);

}  // namespace devsim
