// Decode throughput of a live port against libavcodec's own decode of the same packets (same
// decoder settings, same run), and the heap a D1 live port holds while it plays. Both decode
// benchmarks are timed in process CPU time: the port decodes on its own thread, and CPU time
// counts the work done whatever the machine's other load does to thread scheduling.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "tests/player/support/TestStream.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Resolution {
  const char* name;
  int width;
  int height;
};
const Resolution kResolutions[] = {{"CIF", 352, 288}, {"D1", 704, 576}, {"720p", 1280, 720}, {"1080p", 1920, 1080}};
constexpr int kFrames = 50;

struct Clip {
  std::vector<playtest::EncodedFrame> frames;
  std::vector<uint8_t> framed;
};

const Clip& ClipOf(int index) {
  static std::map<int, Clip> clips;
  auto it = clips.find(index);
  if (it == clips.end()) {
    const Resolution& r = kResolutions[index];
    Clip c;
    c.frames = playtest::EncodeH264(r.width, r.height, kFrames, 25, index);
    c.framed = playtest::FramedStream(c.frames, r.width, r.height, 25, playtest::TimeWord(2024, 1, 1, 0, 0, 0));
    it = clips.emplace(index, std::move(c)).first;
  }
  return it->second;
}

void RawDecode(benchmark::State& state) {
  const Clip& clip = ClipOf(static_cast<int>(state.range(0)));
  std::vector<AVPacket*> packets;
  for (const auto& f : clip.frames) {
    AVPacket* p = av_packet_alloc();
    av_new_packet(p, static_cast<int>(f.bytes.size()));
    std::copy(f.bytes.begin(), f.bytes.end(), p->data);
    packets.push_back(p);
  }
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVFrame* frame = av_frame_alloc();
  int64_t decoded = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    for (AVPacket* p : packets) {
      avcodec_send_packet(ctx, p);
      while (avcodec_receive_frame(ctx, frame) >= 0) ++decoded;
    }
    avcodec_free_context(&ctx);
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  state.SetItemsProcessed(decoded);
  av_frame_free(&frame);
  for (AVPacket* p : packets) av_packet_free(&p);
}

struct Counter {
  static void Display(int, char*, int, int, int, int, int, void* user) {
    auto* self = static_cast<Counter*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    ++self->shown;
    self->changed.notify_all();
  }
  void WaitFor(int64_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return shown >= n; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  int64_t shown = 0;
};

// The framed stream in 64 KiB input calls, as an adapter's callback would hand it over.
void FeedAll(playapi::Port& port, const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 65536) {
    port.Input(bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
  }
}

void PortDecode(benchmark::State& state) {
  const Clip& clip = ClipOf(static_cast<int>(state.range(0)));
  int64_t shown = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    {
      playapi::Port port(0);
      Counter counter;
      port.OpenStream(7680000, playapi::kModeLive, &Counter::Display, &counter);
      port.Start(0);
      FeedAll(port, clip.framed);
      counter.WaitFor(kFrames);
      shown += counter.shown;
    }
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  state.SetItemsProcessed(shown);
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void PortMemoryD1(benchmark::State& state) {
  const Clip& clip = ClipOf(1);
  double bytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    playapi::Port port(0);
    Counter counter;
    port.OpenStream(7680000, playapi::kModeLive, &Counter::Display, &counter);
    port.Start(0);
    FeedAll(port, clip.framed);
    counter.WaitFor(kFrames);
    bytes = static_cast<double>(HeapInUse() - before);
  }
  state.counters["MB_per_port"] = bytes / (1024.0 * 1024.0);
  state.counters["goal_MB"] = 16;
}

// Keeps each run's time per iteration, so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nport decode CPU time / raw libavcodec decode CPU time, medians (goal: at most 1.10)\n");
    for (const Resolution& r : kResolutions) {
      const std::string raw = std::string("RawDecode/") + r.name;
      const std::string port = std::string("PortDecode/") + r.name;
      if (times_.count(raw) == 0 || times_.count(port) == 0) continue;
      std::printf("  %-6s %.3f\n", r.name, times_.at(port) / times_.at(raw));
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Reference and port run next to each other per size, so a load change on the machine hits
  // both alike; the medians of several repetitions make the ratios.
  for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i) {
    for (auto [prefix, fn] : {std::pair{"RawDecode/", &RawDecode}, std::pair{"PortDecode/", &PortDecode}}) {
      benchmark::RegisterBenchmark((std::string(prefix) + kResolutions[i].name).c_str(), fn)
          ->Arg(i)
          ->UseManualTime()
          ->Repetitions(5)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("PortMemoryD1", &PortMemoryD1)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
