// The DirectDraw renderer's converters write the exact layouts, every pixel of the width, rows
// at the surface pitch, and nothing beyond a row's bytes.
#include <gtest/gtest.h>

#include <vector>

#include "app/media/ColorConvert.h"

namespace {

// An I420 frame whose every byte tells where it came from.
struct Frame {
  int width;
  int height;
  std::vector<uint8_t> y, u, v;
  // The constructor gives each plane its own value range. For the largest size, 18 by 4, Y runs 0
  // to 71, U 100 to 117 and V 200 to 217, so a byte taken from the wrong plane cannot match by
  // chance.
  Frame(int w, int h) : width(w), height(h), y(w * h), u(w / 2 * h / 2), v(w / 2 * h / 2) {
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<uint8_t>(100 + i);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(200 + i);
  }
};

// 0xEE is 238, above the highest V value of 217, so a padding byte that still holds it was not
// overwritten with frame data.
constexpr uint8_t kUntouched = 0xEE;

struct Size {
  int width;
  int height;
  int pitchExtra;
};
// Width 18 leaves two pixels over after a block of 16, padding separates pitch from width, and
// height 4 gives a second chroma row.
const Size kSizes[] = {{16, 2, 0}, {18, 2, 0}, {16, 2, 12}, {18, 4, 8}};

TEST(ColorConvert, PackedLayouts) {
  for (const Size& s : kSizes) {
    const Frame f(s.width, s.height);
    const int pitch = s.width * 2 + s.pitchExtra;
    std::vector<uint8_t> uyvy(static_cast<size_t>(pitch) * s.height, kUntouched);
    std::vector<uint8_t> yuy2(uyvy.size(), kUntouched);
    media::ConvertI420ToUYVY(f.y.data(), f.u.data(), f.v.data(), uyvy.data(), pitch, s.width, s.height);
    media::ConvertI420ToYUY2(f.y.data(), f.u.data(), f.v.data(), yuy2.data(), pitch, s.width, s.height);
    for (int row = 0; row < s.height; ++row) {
      for (int pair = 0; pair < s.width / 2; ++pair) {
        const uint8_t y0 = f.y[row * s.width + 2 * pair];
        const uint8_t y1 = f.y[row * s.width + 2 * pair + 1];
        // Two picture rows share one chroma row: in the 18 by 4 frame, row 3 and pair 4 read index
        // 1 * 9 + 4 = 13, which holds 113 in U.
        const uint8_t u = f.u[(row / 2) * (s.width / 2) + pair];
        const uint8_t v = f.v[(row / 2) * (s.width / 2) + pair];
        const uint8_t* p = &uyvy[row * pitch + 4 * pair];
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{u, y0, v, y1})) << s.width << " " << row;
        const uint8_t* q = &yuy2[row * pitch + 4 * pair];
        EXPECT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{y0, u, y1, v})) << s.width << " " << row;
      }
      for (int i = s.width * 2; i < pitch; ++i) {
        EXPECT_EQ(uyvy[row * pitch + i], kUntouched);
        EXPECT_EQ(yuy2[row * pitch + i], kUntouched);
      }
    }
  }
}

TEST(ColorConvert, Yv12PlaneCopy) {
  for (const Size& s : kSizes) {
    const Frame f(s.width, s.height);
    const int pitch = s.width + s.pitchExtra;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * s.height * 3 / 2, kUntouched);
    media::CopyI420ToYV12(f.y.data(), f.u.data(), f.v.data(), surface.data(), pitch, s.width, s.height);
    const uint8_t* vPlane = surface.data() + pitch * s.height;
    // V comes first in YV12 and U follows a quarter of the luma size later. With pitch 26 and
    // height 4, V starts at 104 and U at 130.
    const uint8_t* uPlane = surface.data() + pitch * s.height * 5 / 4;
    for (int row = 0; row < s.height; ++row) {
      for (int x = 0; x < s.width; ++x) EXPECT_EQ(surface[row * pitch + x], f.y[row * s.width + x]);
      for (int x = s.width; x < pitch; ++x) EXPECT_EQ(surface[row * pitch + x], kUntouched);
    }
    for (int row = 0; row < s.height / 2; ++row) {
      for (int x = 0; x < s.width / 2; ++x) {
        // Chroma rows lie half a luma pitch apart. The product is formed before the halving, which
        // is exact here because the pitches are even.
        EXPECT_EQ(vPlane[row * pitch / 2 + x], f.v[row * s.width / 2 + x]) << s.width;
        EXPECT_EQ(uPlane[row * pitch / 2 + x], f.u[row * s.width / 2 + x]) << s.width;
      }
    }
  }
}

}  // namespace
