// How many live D1 streams two cores sustain: the whole process (and the X server it starts)
// is held on two CPUs; the most streams whose pictures stay within p99 < 40 ms of their 25 fps
// schedule (with at least 98% of the fed frames shown) is found for the live pipeline (player
// ports, frame registry, X11 renderer into a window each) and for bare libavcodec decoders, one
// thread per stream, in the same run. The clip is camera-like (panning texture with noise), so
// decoding costs what it does for a camera. Counters: windows_streams, raw_streams, share =
// windows / raw (goal >= 0.9), the p99 lateness and process CPU per stream at each maximum,
// and the clip's bit rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/media/LivePipeline.h"
#include "bench/support/CoreAffinity.h"

namespace {

constexpr int kClipFrames = 50;
constexpr int kSeconds = 7;  // the warm-up of each stream does not count
constexpr double kGoalLateMs = 40;
constexpr double kGoalShown = 0.98;

const livebench::Clip& CameraClip() {
  static const livebench::Clip clip = livebench::MakeClip(
      playtest::EncodeCameraLikeH264(livebench::kWidth, livebench::kHeight, kClipFrames, livebench::kRate, 1));
  return clip;
}

bool Sustained(const livebench::Result& r) { return r.p99LateMs < kGoalLateMs && r.shown >= kGoalShown; }

// The most streams a runner sustains: doubling until it fails, then halving the gap.
struct Search {
  int good = 0;  // the most sustained so far
  int bad = 0;   // the fewest that failed, 0 while none did
  livebench::Result atGood;

  bool Done() const { return (bad > 0 && bad - good <= 1) || good >= 512; }
  int Next() const { return bad == 0 ? std::max(2, good * 2) : (good + bad) / 2; }
  void Take(int n, const livebench::Result& r) {
    if (Sustained(r)) {
      good = n;
      atGood = r;
    } else {
      bad = n;
    }
  }
};

template <typename Run>
livebench::Result TwoTries(const Run& run, int n) {
  const livebench::Result first = run(n);
  return Sustained(first) ? first : run(n);
}

void SustainedStreams(benchmark::State& state) {
  for (auto _ : state) {
    // The two searches take turns, so a change of the machine's load hits both alike.
    Search raw;
    Search windows;
    // A count fails only when a second try fails too: one stall of a loaded machine would
    // otherwise decide the search.
    const auto rawRun = [](int n) { return livebench::RunRawDecoders(CameraClip(), n, kSeconds); };
    const auto windowsRun = [](int n) { return livebench::RunWindows(CameraClip(), n, kSeconds); };
    while (!raw.Done() || !windows.Done()) {
      if (!raw.Done()) raw.Take(raw.Next(), TwoTries(rawRun, raw.Next()));
      if (!windows.Done()) windows.Take(windows.Next(), TwoTries(windowsRun, windows.Next()));
    }
    const int rawStreams = raw.good;
    const int windowStreams = windows.good;
    state.counters["raw_streams"] = rawStreams;
    state.counters["windows_streams"] = windowStreams;
    state.counters["share"] = rawStreams > 0 ? static_cast<double>(windowStreams) / rawStreams : 0;
    state.counters["raw_p99_late_ms"] = raw.atGood.p99LateMs;
    state.counters["windows_p99_late_ms"] = windows.atGood.p99LateMs;
    if (rawStreams > 0) state.counters["raw_cpu_per_stream"] = raw.atGood.cpuSeconds / kSeconds / rawStreams;
    if (windowStreams > 0)
      state.counters["windows_cpu_per_stream"] = windows.atGood.cpuSeconds / kSeconds / windowStreams;
    size_t bytes = 0;
    for (const auto& f : CameraClip().frames) bytes += f.bytes.size();
    state.counters["clip_kbit_per_s"] =
        static_cast<double>(bytes) * 8 / 1000 * livebench::kRate / static_cast<double>(CameraClip().frames.size());
    state.counters["goal_share"] = 0.9;
  }
}

// Holds this process, and every thread and child it starts later, on its first two CPUs.
bool PinToTwoCpus() {
  std::vector<int> cores = benchsupport::AllowedCores();
  if (cores.size() < 2) return false;
  cores.resize(2);
  return benchsupport::PinProcess(0, cores);
}

}  // namespace

int main(int argc, char** argv) {
  if (!PinToTwoCpus()) {
    std::fprintf(stderr, "could not hold the process on two CPUs\n");
    return 1;
  }
  return livebench::RunOnOwnDisplay(argc, argv, "media_sustained_streams_bench", [] {
    CameraClip();
    benchmark::RegisterBenchmark("SustainedStreams/D1/2cores", &SustainedStreams)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  });
}
