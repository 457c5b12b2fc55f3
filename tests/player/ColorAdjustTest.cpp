/*
 * Applies colour settings to a small flat picture and compares the first sample of each plane,
 * enough because the planes start out uniform.
 */
#include "player/decode/ColorAdjust.h"

#include <gtest/gtest.h>

namespace {

playapi::Picture Grey(uint8_t y, uint8_t u, uint8_t v) {
  playapi::Picture p;
  p.width = 4;
  p.height = 2;
  p.data.assign(p.Size(), 0);
  // A 4x2 picture has 8 luma samples and 2 in each chroma plane, one per 2x2 block.
  std::fill(p.Y(), p.Y() + 8, y);
  std::fill(p.U(), p.U() + 2, u);
  std::fill(p.V(), p.V() + 2, v);
  return p;
}

TEST(ColorAdjust, SettingsChangeThePicture) {
  struct Case {
    playapi::ColorSettings settings;
    uint8_t y, u, v;
  };
  // Contrast 32 gives 128 + (100 - 128) / 2 = 114. Saturation 128 doubles the chroma distance from
  // 128, so 150 becomes 172 and 90 becomes 52; hue 128 flips its sign, giving 106 and 166.
  const Case cases[] = {
      {{64, 64, 64, 64}, 100, 150, 90},   // neutral: unchanged
      {{96, 64, 64, 64}, 164, 150, 90},   // brighter
      {{64, 32, 64, 64}, 114, 150, 90},   // half contrast pulls toward mid-grey
      {{64, 64, 0, 64}, 100, 128, 128},   // no saturation: grey
      {{64, 64, 128, 64}, 100, 172, 52},  // double saturation
      {{64, 64, 64, 128}, 100, 106, 166}, // hue turned by half a circle
  };
  for (const Case& c : cases) {
    playapi::ColorAdjust adjust;
    adjust.Set(c.settings);
    playapi::Picture p = Grey(100, 150, 90);
    adjust.Apply(p);
    EXPECT_EQ(p.Y()[0], c.y) << c.settings.brightness << c.settings.contrast;
    EXPECT_EQ(p.U()[0], c.u) << c.settings.saturation << " " << c.settings.hue;
    EXPECT_EQ(p.V()[0], c.v) << c.settings.saturation << " " << c.settings.hue;
  }
}

}  // namespace
