// How many live D1 streams two cores sustain: the whole process and the X server it starts are
// held on the same two CPUs; the most streams whose pictures stay within p99 < 40 ms of their
// 25 fps schedule (with at least 98% of the fed frames shown) is found, in the same run, for
// the live pipeline (player ports, frame registry, X11 renderer into a window each), for bare
// libavcodec decoders, one thread per stream, and for the same decoders that scale and put each
// picture into a window of their own through MIT-SHM (the least any X11 client does). Two clips:
// a camera-like one (panning texture with noise, so decoding costs what it does for a camera)
// and the loop devsim plays for a D1 channel. Counters: windows_streams, raw_streams,
// put_streams; put_share = windows / put (goal >= 0.9), raw_share = windows / raw; the p99
// lateness and CPU per stream (process and X server) at each maximum, and the clip's bit rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "bench/media/DecodeScalePut.h"
#include "bench/media/LivePipeline.h"
#include "bench/support/CoreAffinity.h"

namespace {

constexpr int kClipFrames = 50;
constexpr int kSeconds = 7;  // the warm-up of each stream does not count
constexpr double kGoalLateMs = 40;
constexpr double kGoalShown = 0.98;

std::vector<int> g_cores;  // the two CPUs everything runs on

const livebench::Clip& CameraClip() {
  static const livebench::Clip clip = livebench::MakeClip(
      playtest::EncodeCameraLikeH264(livebench::kWidth, livebench::kHeight, kClipFrames, livebench::kRate, 1));
  return clip;
}

const livebench::Clip& DevsimClip() {
  static const livebench::Clip clip = livebench::DevsimClip("Bench-NVR");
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

void Report(benchmark::State& state, const char* name, const Search& search) {
  state.counters[std::string(name) + "_streams"] = search.good;
  state.counters[std::string(name) + "_p99_late_ms"] = search.atGood.p99LateMs;
  if (search.good > 0) {
    state.counters[std::string(name) + "_cpu_per_stream"] =
        (search.atGood.cpuSeconds + search.atGood.serverCpuSeconds) / kSeconds / search.good;
  }
}

void SustainedStreams(benchmark::State& state, const livebench::Clip& (*clip)()) {
  if (clip().frames.empty()) {
    state.SkipWithError("the clip could not be encoded");
    return;
  }
  for (auto _ : state) {
    // The searches take turns, so a change of the machine's load hits them alike.
    Search raw;
    Search put;
    Search windows;
    // A count fails only when a second try fails too: one stall of a loaded machine would
    // otherwise decide the search.
    const auto rawRun = [clip](int n) { return livebench::RunRawDecoders(clip(), n, kSeconds); };
    const auto putRun = [clip](int n) { return livebench::RunDecodeScalePut(clip(), n, kSeconds); };
    const auto windowsRun = [clip](int n) { return livebench::RunWindows(clip(), n, kSeconds); };
    while (!raw.Done() || !put.Done() || !windows.Done()) {
      if (!raw.Done()) raw.Take(raw.Next(), TwoTries(rawRun, raw.Next()));
      if (!put.Done()) put.Take(put.Next(), TwoTries(putRun, put.Next()));
      if (!windows.Done()) windows.Take(windows.Next(), TwoTries(windowsRun, windows.Next()));
    }
    Report(state, "raw", raw);
    Report(state, "put", put);
    Report(state, "windows", windows);
    state.counters["put_share"] = put.good > 0 ? static_cast<double>(windows.good) / put.good : 0;
    state.counters["raw_share"] = raw.good > 0 ? static_cast<double>(windows.good) / raw.good : 0;
    size_t bytes = 0;
    for (const auto& f : clip().frames) bytes += f.bytes.size();
    state.counters["clip_kbit_per_s"] =
        static_cast<double>(bytes) * 8 / 1000 * livebench::kRate / static_cast<double>(clip().frames.size());
    state.counters["goal_put_share"] = 0.9;
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_cores = benchsupport::AllowedCores();
  // This process, every thread and child it starts later, and its X server, on two CPUs.
  if (g_cores.size() < 2 || !benchsupport::PinProcess(0, {g_cores[0], g_cores[1]})) {
    std::fprintf(stderr, "could not hold the process on two CPUs\n");
    return 1;
  }
  g_cores.resize(2);
  return livebench::RunOnOwnDisplay(argc, argv, "media_sustained_streams_bench", [] {
    // The server inherits the CPUs it was started on; held there again in case it moved itself.
    if (!benchsupport::PinProcess(livebench::ServerPid(), g_cores))
      std::fprintf(stderr, "could not hold the X server on the two CPUs\n");
    CameraClip();
    DevsimClip();
    for (const auto& [name, clip] : {std::make_tuple("SustainedStreams/D1-camera/2cores", &CameraClip),
                                     std::make_tuple("SustainedStreams/D1-devsim/2cores", &DevsimClip)}) {
      benchmark::RegisterBenchmark(name, &SustainedStreams, clip)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
  });
}
