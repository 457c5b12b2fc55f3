#pragma once
// Brightness, contrast, saturation and hue applied to a decoded picture before it is shown.
// Each value runs 0-255; 64 leaves the picture as decoded.
#include <array>
#include <cstdint>

#include "player/decode/Picture.h"

namespace playapi {

struct ColorSettings {
  int brightness = 64;
  int contrast = 64;
  int saturation = 64;
  int hue = 64;

  bool Neutral() const;
  bool operator==(const ColorSettings& o) const {
    return brightness == o.brightness && contrast == o.contrast && saturation == o.saturation && hue == o.hue;
  }
};

class ColorAdjust {
 public:
  void Set(const ColorSettings& settings);
  // Changes the picture in place; nothing to do for neutral settings.
  void Apply(Picture& picture) const;

 private:
  ColorSettings settings_;
  std::array<uint8_t, 256> luma_{};
  int cosScaled_ = 1 << 12;  // saturation x cos(hue) in 1/4096
  int sinScaled_ = 0;
};

}  // namespace playapi
