// Many D1 live windows at 25 fps on an X server of its own: framed H.264 fed to player ports,
// their pictures through the frame registry into the X11 renderer of one window each. The
// reference, in the same run: libavcodec alone decoding the same packets, one thread per
// stream, fed at the same pace. Counters: cpu_ratio = process CPU of the windows / of the raw
// decoders (goal <= 1.3); p99_late_ms = 99th percentile of how late a picture was drawn against
// its stream's steady 25 fps schedule once started (goal < 40 ms); first_picture_ms = the
// slowest window's time from the first feed to its first picture; drawn = share of fed frames;
// cores_per_window = process CPU of the windows per second and window; draw_p50_ms and
// draw_p99_ms = time the registry took to draw one picture (lookup, copy, convert, put).
#include <benchmark/benchmark.h>

#include "bench/media/LivePipeline.h"

namespace {

constexpr int kClipFrames = 50;

const livebench::Clip& D1Clip() {
  static const livebench::Clip clip = livebench::MakeClip(
      playtest::EncodeH264(livebench::kWidth, livebench::kHeight, kClipFrames, livebench::kRate, 1));
  return clip;
}

void LiveWindows(benchmark::State& state) {
  const int streams = static_cast<int>(state.range(0));
  const int seconds = static_cast<int>(state.range(1));
  for (auto _ : state) {
    const livebench::Result raw = livebench::RunRawDecoders(D1Clip(), streams, seconds);
    const livebench::Result windows = livebench::RunWindows(D1Clip(), streams, seconds);
    state.counters["cpu_ratio"] = windows.cpuSeconds / raw.cpuSeconds;
    // The same load as the soak run reports it: cores busy per live D1 window.
    state.counters["cores_per_window"] = windows.cpuSeconds / seconds / streams;
    state.counters["p99_late_ms"] = windows.p99LateMs;
    state.counters["raw_p99_late_ms"] = raw.p99LateMs;
    state.counters["drawn"] = windows.shown;
    state.counters["draw_p50_ms"] = windows.stepP50Ms;
    state.counters["draw_p99_ms"] = windows.stepP99Ms;
    state.counters["first_picture_ms"] = windows.firstPictureMs;
    state.counters["goal_cpu_ratio"] = 1.3;
    state.counters["goal_p99_ms"] = 40;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return livebench::RunOnOwnDisplay(argc, argv, "media_live_windows_bench", [] {
    D1Clip();
    // {streams, seconds}: the 64 windows of the goal, and a light load for comparison.
    benchmark::RegisterBenchmark("LiveWindows/D1", &LiveWindows)
        ->Args({64, 10})
        ->Args({16, 10})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  });
}
