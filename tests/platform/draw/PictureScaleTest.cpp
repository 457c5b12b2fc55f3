// Scaling pictures to windows: which blocks are averaged first, an unscaled picture converted
// as it is, and fine lines shrunk to their average grey rather than to whichever line a
// sample happens to hit.
#include <gtest/gtest.h>

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/draw/PictureScale.h"

namespace {

using platform::BoxReduction;
using platform::I420View;
using platform::PictureScaler;

TEST(PictureScale, BlocksAveragedFirst) {
  struct Row {
    int width, height, dstWidth, dstHeight, block;
  };
  const Row rows[] = {
      {704, 576, 94, 56, 4},     // a cell of the 64-window grid
      {704, 576, 176, 144, 4},   // exactly a quarter
      {704, 576, 236, 130, 2},   // a quarter would be narrower than the cell
      {704, 576, 352, 288, 2},   // exactly a half
      {704, 576, 390, 280, 1},   // shrinks by less than half
      {704, 576, 784, 566, 1},   // grows
      {1920, 1080, 94, 56, 4},   //
      {352, 288, 94, 56, 2},     // 352 / 4 = 88 is narrower than the cell
      {706, 576, 94, 56, 1},     // the halves' chroma would not divide evenly
      {704, 578, 94, 56, 1},     //
  };
  for (const Row& r : rows) {
    EXPECT_EQ(BoxReduction(r.width, r.height, r.dstWidth, r.dstHeight), r.block)
        << r.width << "x" << r.height << " to " << r.dstWidth << "x" << r.dstHeight;
  }
}

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> y, u, v;
  Picture(int w, int h, uint8_t chroma = 128)
      : width(w), height(h), y(static_cast<size_t>(w) * h), u(static_cast<size_t>(w / 2) * (h / 2), chroma),
        v(static_cast<size_t>(w / 2) * (h / 2), chroma) {}
  I420View View() const {
    I420View view;
    view.y = y.data();
    view.u = u.data();
    view.v = v.data();
    view.yPitch = width;
    view.cPitch = width / 2;
    view.width = width;
    view.height = height;
    return view;
  }
};

TEST(PictureScale, AnUnscaledPictureIsConvertedAsItIs) {
  Picture p(64, 48, 90);
  for (size_t i = 0; i < p.y.size(); ++i) p.y[i] = static_cast<uint8_t>(16 + i % 200);
  std::vector<uint8_t> expected(64 * 48 * 4);
  libyuv::I420ToARGB(p.y.data(), 64, p.u.data(), 32, p.v.data(), 32, expected.data(), 64 * 4, 64, 48);
  std::vector<uint8_t> out(64 * 48 * 4);
  PictureScaler scaler;
  ASSERT_TRUE(scaler.ToArgb(p.View(), out.data(), 64 * 4, 64, 48));
  EXPECT_EQ(out, expected);
}

// Black and white lines one pixel wide, shrunk to a 64-window cell: every output pixel is the
// lines' grey. A filter that samples two of every seven or eight lines shows black or white
// bands instead.
TEST(PictureScale, FineLinesShrinkToTheirAverage) {
  struct Row {
    const char* lines;
    bool horizontal;
  };
  for (const Row& row : {Row{"horizontal", true}, Row{"vertical", false}}) {
    Picture p(704, 576);
    for (int yy = 0; yy < p.height; ++yy) {
      for (int x = 0; x < p.width; ++x) {
        const int line = row.horizontal ? yy : x;
        p.y[static_cast<size_t>(yy) * p.width + x] = line % 2 == 0 ? 16 : 235;
      }
    }
    constexpr int kW = 94;
    constexpr int kH = 56;
    std::vector<uint8_t> out(kW * kH * 4);
    PictureScaler scaler;
    ASSERT_TRUE(scaler.ToArgb(p.View(), out.data(), kW * 4, kW, kH));
    int lowest = 255;
    int highest = 0;
    for (int i = 0; i < kW * kH; ++i) {
      lowest = std::min<int>(lowest, out[static_cast<size_t>(i) * 4 + 1]);
      highest = std::max<int>(highest, out[static_cast<size_t>(i) * 4 + 1]);
    }
    // The lines' average (125.5 in video range) is about 127 in RGB.
    EXPECT_GE(lowest, 115) << row.lines;
    EXPECT_LE(highest, 140) << row.lines;
  }
}

TEST(PictureScale, OddSizesAndRefusals) {
  Picture p(704, 576, 128);
  std::fill(p.y.begin(), p.y.end(), 235);
  std::vector<uint8_t> out(95 * 57 * 4, 0);
  PictureScaler scaler;
  ASSERT_TRUE(scaler.ToArgb(p.View(), out.data(), 95 * 4, 95, 57));
  // The last column and row are written as well.
  EXPECT_GE(out[(56 * 95 + 94) * 4 + 1], 250);
  EXPECT_FALSE(scaler.ToArgb(p.View(), out.data(), 95 * 4, 0, 57));
  I420View none;
  EXPECT_FALSE(scaler.ToArgb(none, out.data(), 95 * 4, 95, 57));
}

}  // namespace
