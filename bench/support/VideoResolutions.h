#pragma once
// The picture sizes the video benchmarks run at, smallest first.
namespace benchsupport {

struct Resolution {
  const char* name;
  int width;
  int height;
};
inline constexpr Resolution kResolutions[] = {
    {"CIF", 352, 288}, {"D1", 704, 576}, {"720p", 1280, 720}, {"1080p", 1920, 1080}};

}  // namespace benchsupport
