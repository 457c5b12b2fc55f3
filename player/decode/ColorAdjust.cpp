/*
 * Set turns the four settings into a luma table and two fixed-point chroma factors, and Apply runs
 * the picture's bytes through them, so no floating-point work is left per pixel. Until the first
 * Set the settings are neutral and Apply returns before it reads the still zero-filled table.
 */
#include "player/decode/ColorAdjust.h"

#include <algorithm>
#include <cmath>

#include "player/PlayerConstants.h"

namespace playapi {

bool ColorSettings::Neutral() const {
  return brightness == kColorNeutral && contrast == kColorNeutral && saturation == kColorNeutral &&
         hue == kColorNeutral;
}

void ColorAdjust::Set(const ColorSettings& settings) {
  settings_ = settings;
  // Contrast scales around mid-grey; brightness shifts by up to +-128 levels over its range.
  const double gain = settings.contrast / static_cast<double>(kColorNeutral);
  const double shift = (settings.brightness - kColorNeutral) * 128.0 / kColorNeutral;
  for (int y = 0; y < 256; ++y) {
    // With contrast 128 and neutral brightness the gain is 2: level 100 becomes 72, and 200
    // becomes 272, which is clamped to 255.
    const double v = (y - 128) * gain + 128 + shift;
    luma_[static_cast<size_t>(y)] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
  // Hue turns the chroma plane by up to +-180 degrees; saturation scales its length.
  const double angle = (settings.hue - kColorNeutral) * M_PI / kColorNeutral;
  const double sat = settings.saturation / static_cast<double>(kColorNeutral);
  // Hue 96 with neutral saturation is a quarter turn: cosine 0, sine 4096, so chroma offsets (10,
  // 0) become (0, 10).
  cosScaled_ = static_cast<int>(std::lround(std::cos(angle) * sat * 4096));
  sinScaled_ = static_cast<int>(std::lround(std::sin(angle) * sat * 4096));
}

void ColorAdjust::Apply(Picture& picture) const {
  // Returning before the first Y() matters: that call copies a shared buffer.
  if (settings_.Neutral()) return;
  const size_t lumaSize = static_cast<size_t>(picture.width) * picture.height;
  uint8_t* y = picture.Y();
  for (size_t i = 0; i < lumaSize; ++i) y[i] = luma_[y[i]];
  const size_t chromaSize = static_cast<size_t>(picture.width / 2) * (picture.height / 2);
  uint8_t* u = picture.U();
  uint8_t* v = picture.V();
  for (size_t i = 0; i < chromaSize; ++i) {
    const int cu = u[i] - 128;
    const int cv = v[i] - 128;
    const int nu = (cu * cosScaled_ - cv * sinScaled_) / 4096 + 128;
    const int nv = (cu * sinScaled_ + cv * cosScaled_) / 4096 + 128;
    u[i] = static_cast<uint8_t>(std::clamp(nu, 0, 255));
    v[i] = static_cast<uint8_t>(std::clamp(nv, 0, 255));
  }
}

}  // namespace playapi
