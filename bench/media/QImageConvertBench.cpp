// The QImage renderer's frame conversion (I420 with vertical smoothing to RGB888) against a
// memcpy of its output, per resolution. Speed counter: memcpy time / conversion time, so 1.0
// would be as fast as copying the RGB bytes; goal >= 0.25. The 13-bit pixel-by-pixel reference
// and libyuv's conversion (no smoothing) are measured the same way for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include <libyuv/convert_argb.h>

#include "app/media/YuvToRgb.h"
#include "bench/support/VideoResolutions.h"

namespace {

using benchsupport::kResolutions;
using benchsupport::Resolution;

enum class Path { kVector, kReference, kLibyuv };

using Clock = std::chrono::steady_clock;

void Convert(benchmark::State& state, Path path) {
  const Resolution& r = kResolutions[state.range(0)];
  const int w = r.width;
  const int h = r.height;
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3 / 2);
  std::mt19937 random(1);
  for (uint8_t& b : frame) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  std::vector<uint8_t> copy(rgb.size());
  const uint8_t* y = frame.data();
  const uint8_t* u = y + w * h;
  const uint8_t* v = u + w * h / 4;
  double convertSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    switch (path) {
      case Path::kVector:
        media::ConvertI420ToRgb888(y, u, v, w, h, rgb.data());
        break;
      case Path::kReference:
        media::ConvertI420ToRgb888Reference(y, u, v, w, h, rgb.data());
        break;
      case Path::kLibyuv:
        // RAW is R, G, B in memory, as the renderer's buffer.
        libyuv::I420ToRAW(y, w, u, w / 2, v, w / 2, rgb.data(), w * 3, w, h);
        break;
    }
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), rgb.data(), rgb.size());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    convertSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["speed_vs_memcpy"] = copySeconds / convertSeconds;
  if (path == Path::kVector) state.counters["goal"] = 0.25;
}

}  // namespace

int main(int argc, char** argv) {
  const std::pair<const char*, Path> paths[] = {
      {"QImageConvert", Path::kVector}, {"ScalarReference", Path::kReference}, {"Libyuv", Path::kLibyuv}};
  for (const auto& [name, path] : paths) {
    for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + kResolutions[i].name).c_str(),
                                   [path = path](benchmark::State& s) { Convert(s, path); })
          ->Arg(i)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
