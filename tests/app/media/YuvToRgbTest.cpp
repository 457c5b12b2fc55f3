// The QImage renderer's conversion: BT.601 video range to full-range RGB888, with vertical
// smoothing; the vector path against the 13-bit reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/media/YuvToRgb.h"

namespace {

struct Uniform {
  uint8_t y, u, v;
  int r[2], g[2], b[2];  // accepted range per channel, reference and vector
};

std::vector<uint8_t> UniformFrame(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> f(static_cast<size_t>(w) * h * 3 / 2);
  std::fill(f.begin(), f.begin() + w * h, y);
  std::fill(f.begin() + w * h, f.begin() + w * h * 5 / 4, u);
  std::fill(f.begin() + w * h * 5 / 4, f.end(), v);
  return f;
}

TEST(YuvToRgb, UniformColours) {
  const Uniform rows[] = {
      {16, 128, 128, {0, 0}, {0, 0}, {0, 0}},          // black
      {255, 128, 128, {255, 255}, {255, 255}, {255, 255}},
      {235, 128, 128, {253, 254}, {253, 254}, {253, 254}},  // 254 by 13 bits, 253 by 6 bits
      {81, 90, 240, {253, 254}, {0, 0}, {0, 0}},       // red: 254 by 13 bits, 253 by 6 bits
  };
  for (const Uniform& row : rows) {
    for (int width : {16, 18, 32}) {
      const int h = 4;
      const auto f = UniformFrame(width, h, row.y, row.u, row.v);
      for (bool vector : {false, true}) {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * h * 3);
        const uint8_t* y = f.data();
        (vector ? media::ConvertI420ToRgb888 : media::ConvertI420ToRgb888Reference)(
            y, y + width * h, y + width * h * 5 / 4, width, h, rgb.data());
        for (size_t p = 0; p < rgb.size(); p += 3) {
          EXPECT_GE(rgb[p], row.r[0]) << int(row.y) << " vector " << vector;
          EXPECT_LE(rgb[p], row.r[1]) << int(row.y) << " vector " << vector;
          EXPECT_GE(rgb[p + 1], row.g[0]);
          EXPECT_LE(rgb[p + 1], row.g[1]);
          EXPECT_GE(rgb[p + 2], row.b[0]);
          EXPECT_LE(rgb[p + 2], row.b[1]);
        }
      }
    }
  }
}

TEST(YuvToRgb, Y235IsExactlyTwoFiftyFourInTheReference) {
  const auto f = UniformFrame(2, 2, 235, 128, 128);
  std::vector<uint8_t> rgb(12);
  media::ConvertI420ToRgb888Reference(f.data(), f.data() + 4, f.data() + 5, 2, 2, rgb.data());
  EXPECT_EQ(rgb, std::vector<uint8_t>(12, 254));
}

// Grey rows (U = V = 128) show the smoothed luma directly.
TEST(YuvToRgb, SmoothsRowsButNotTheEdges) {
  const int w = 2;
  const int h = 4;
  // Row luma 16, 116, 216, 16: rows 1 and 2 are smoothed, 0 and 3 are taken as they are.
  const std::vector<uint8_t> f = {16, 16, 116, 116, 216, 216, 16, 16, 128, 128, 128, 128};
  auto avg = [](int a, int b) { return (a + b + 1) / 2; };
  auto grey = [](int y) { return (9535 * (y - 16)) >> 13; };
  std::vector<uint8_t> got(w * h * 3);
  media::ConvertI420ToRgb888Reference(f.data(), f.data() + 8, f.data() + 10, w, h, got.data());
  const int expected[] = {0, grey(avg(avg(16, 216), 116)), grey(avg(avg(116, 16), 216)), 0};
  for (int row = 0; row < h; ++row) {
    for (int i = 0; i < w * 3; ++i) EXPECT_EQ(got[row * w * 3 + i], expected[row]) << row;
  }
}

TEST(YuvToRgb, SmoothsChromaBetweenFirstAndLastPair) {
  // Three row pairs; chroma V rows 128, 228, 128: the middle pair's V becomes avg(avg(128,128),228).
  const int w = 2;
  const int h = 6;
  std::vector<uint8_t> f(w * h * 3 / 2, 0);
  std::fill(f.begin(), f.begin() + w * h, 100);
  uint8_t* u = f.data() + w * h;
  uint8_t* v = u + 3;
  std::fill(u, u + 3, 128);
  v[0] = 128;
  v[1] = 228;
  v[2] = 128;
  std::vector<uint8_t> got(w * h * 3);
  media::ConvertI420ToRgb888Reference(f.data(), u, v, w, h, got.data());
  const int smoothedV = (((128 + 128 + 1) / 2) + 228 + 1) / 2;
  const int luma = 9535 * (100 - 16);
  EXPECT_EQ(got[0], std::clamp(luma >> 13, 0, 255));                                    // first pair
  EXPECT_EQ(got[2 * w * 3], std::clamp((luma + 13074 * (smoothedV - 128)) >> 13, 0, 255));  // middle pair
  EXPECT_EQ(got[4 * w * 3], std::clamp(luma >> 13, 0, 255));                            // last pair
}

// The 6-bit luma coefficient (74/64) is 0.66 % below the 13-bit one (9535/8192): over the
// 219 levels of video range that is up to 1.8 levels, so the two paths may differ by 2.
TEST(YuvToRgb, VectorPathFollowsTheReference) {
  std::mt19937 random(17);
  for (int width : {16, 18, 350}) {
    const int h = 8;
    std::vector<uint8_t> f(static_cast<size_t>(width) * h * 3 / 2);
    for (uint8_t& b : f) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> reference(static_cast<size_t>(width) * h * 3);
    std::vector<uint8_t> vector(reference.size());
    const uint8_t* y = f.data();
    media::ConvertI420ToRgb888Reference(y, y + width * h, y + width * h * 5 / 4, width, h, reference.data());
    media::ConvertI420ToRgb888(y, y + width * h, y + width * h * 5 / 4, width, h, vector.data());
    int worst = 0;
    for (size_t i = 0; i < reference.size(); ++i) worst = std::max(worst, std::abs(reference[i] - vector[i]));
    EXPECT_LE(worst, 2) << width;
    // Past the last whole run of 16 the reference converts the rest itself.
    const size_t tail = static_cast<size_t>(width / 16 * 16) * 3;
    for (int row = 0; row < h; ++row) {
      for (size_t i = tail; i < static_cast<size_t>(width) * 3; ++i) {
        EXPECT_EQ(vector[row * width * 3 + i], reference[row * width * 3 + i]);
      }
    }
  }
}

}  // namespace
