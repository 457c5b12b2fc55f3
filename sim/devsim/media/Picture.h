#pragma once
// The synthetic picture of a simulated camera: a grid background that follows the PTZ head
// (pan, tilt, zoom), a box that moves across the picture during the loop, and captions with
// the device name and channel, so every tile shows which stream it is.
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

struct PictureSpec {
  std::string caption;     // device name and channel
  std::string subCaption;  // stream kind and size
  int width = 704;
  int height = 576;
  uint32_t colorSeed = 0;  // background tint, different per device and channel
  int pan = 0;
  int tilt = 0;
  int zoom = 0;
};

// The picture of one stream of a channel (0-based) of a device: captions with the device name
// and channel and with the stream's kind, size and rate, and a tint of its own per device and
// channel; the PTZ head at rest.
PictureSpec ChannelLook(const std::string& device, int channel, bool sub, int width, int height, int fps);

// Planar YUV 4:2:0.
struct YuvImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> y, u, v;
};

// Draws frame `index` of a loop of `count` frames.
void RenderPicture(const PictureSpec& look, int index, int count, YuvImage* out);

// A stable 32-bit hash of a text (FNV-1a), for colours and MAC-like values.
uint32_t TextHash(const std::string& text);

}  // namespace devsim
