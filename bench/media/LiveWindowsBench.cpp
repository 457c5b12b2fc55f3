// Many D1 live windows at 25 fps on an X server of its own: framed H.264 fed to player ports,
// their pictures through the frame registry into the X11 renderer of one window each. Two
// clips: a heavy one (a picture that changes all over, each frame costly to decode) and the loop
// devsim plays for a D1 channel (its encoder's settings and its captions). The references, in
// the same run on the same clip: libavcodec alone decoding the same packets, one thread per
// stream, fed at the same pace; and the same decoders scaling and putting each picture into a
// window of their own through MIT-SHM (the least any X11 client does). The X server's CPU counts
// with the process's in every figure. Counters: cpu_ratio = CPU of the windows / of the raw
// decoders (goal <= 1.3 on the heavy clip, <= 2 on devsim's); put_ratio = CPU of the windows /
// of the decode-scale-put reference; p99_late_ms = 99th percentile of how late a picture was
// drawn against its stream's steady 25 fps schedule once started (goal < 40 ms);
// first_picture_ms = the slowest window's time from the first feed to its first picture;
// drawn = share of fed frames; cores_per_window = CPU of the windows per second and window,
// x_server_share = the X server's part of it; draw_p50_ms and draw_p99_ms = time the registry
// took to draw one picture (lookup, convert, scale, put).
#include <benchmark/benchmark.h>

#include <tuple>

#include "bench/media/DecodeScalePut.h"
#include "bench/media/LivePipeline.h"

namespace {

constexpr int kClipFrames = 50;

const livebench::Clip& HeavyClip() {
  static const livebench::Clip clip = livebench::MakeClip(
      playtest::EncodeH264(livebench::kWidth, livebench::kHeight, kClipFrames, livebench::kRate, 1));
  return clip;
}

const livebench::Clip& DevsimClip() {
  static const livebench::Clip clip = livebench::DevsimClip("Bench-NVR");
  return clip;
}

double Total(const livebench::Result& r) { return r.cpuSeconds + r.serverCpuSeconds; }

void LiveWindows(benchmark::State& state, const livebench::Clip& (*clip)(), double goalRatio) {
  const int streams = static_cast<int>(state.range(0));
  const int seconds = static_cast<int>(state.range(1));
  if (clip().frames.empty()) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  for (auto _ : state) {
    const livebench::Result raw = livebench::RunRawDecoders(clip(), streams, seconds);
    const livebench::Result put = livebench::RunDecodeScalePut(clip(), streams, seconds);
    const livebench::Result windows = livebench::RunWindows(clip(), streams, seconds);
    state.counters["cpu_ratio"] = Total(windows) / Total(raw);
    state.counters["put_ratio"] = Total(windows) / Total(put);
    // The same load as the soak run reports it: cores busy per live D1 window.
    state.counters["cores_per_window"] = Total(windows) / seconds / streams;
    state.counters["x_server_share"] = windows.serverCpuSeconds / Total(windows);
    state.counters["raw_cores_per_stream"] = Total(raw) / seconds / streams;
    state.counters["put_cores_per_stream"] = Total(put) / seconds / streams;
    state.counters["p99_late_ms"] = windows.p99LateMs;
    state.counters["raw_p99_late_ms"] = raw.p99LateMs;
    state.counters["put_p99_late_ms"] = put.p99LateMs;
    state.counters["drawn"] = windows.shown;
    state.counters["put_drawn"] = put.shown;
    state.counters["draw_p50_ms"] = windows.stepP50Ms;
    state.counters["draw_p99_ms"] = windows.stepP99Ms;
    state.counters["first_picture_ms"] = windows.firstPictureMs;
    state.counters["goal_cpu_ratio"] = goalRatio;
    state.counters["goal_p99_ms"] = 40;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return livebench::RunOnOwnDisplay(argc, argv, "media_live_windows_bench", [] {
    HeavyClip();
    DevsimClip();
    // {streams, seconds}: the 64 windows of the goal, and a light load for comparison.
    for (const auto& [name, clip, goal] : {std::make_tuple("LiveWindows/D1-heavy", &HeavyClip, 1.3),
                                           std::make_tuple("LiveWindows/D1-devsim", &DevsimClip, 2.0)}) {
      benchmark::RegisterBenchmark(name, &LiveWindows, clip, goal)
          ->Args({64, 10})
          ->Args({16, 10})
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  });
}
