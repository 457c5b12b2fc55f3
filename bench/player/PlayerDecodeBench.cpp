// Decode throughput of a live port against libavcodec's own decode of the same packets, and
// the heap a D1 live port holds while it plays.
//
// Each iteration decodes the clip twice, first with a bare libavcodec decoder (same settings as
// the port's), then through a port (framed input, parsing, decoding on the port's thread, I420
// pictures to the display callback); both decoders stay open across iterations, as a live port
// does. Both are timed in process CPU time, so a change of the machine's load hits the two alike
// and thread scheduling does not count; the process is held on one CPU, so the port's thread
// decodes on the same core as the reference. The ratio counter is port time / raw time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>

#include <condition_variable>
#include <map>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "bench/support/VideoResolutions.h"
#include "bench/support/ProcessCpu.h"
#include "tests/player/support/TestStream.h"

namespace {

using benchsupport::ProcessCpuSeconds;
using benchsupport::kResolutions;
using benchsupport::Resolution;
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

// The reference: libavcodec alone, padded packets ready.
class RawDecoder {
 public:
  explicit RawDecoder(const Clip& clip) {
    for (const auto& f : clip.frames) {
      AVPacket* p = av_packet_alloc();
      av_new_packet(p, static_cast<int>(f.bytes.size()));
      std::copy(f.bytes.begin(), f.bytes.end(), p->data);
      packets_.push_back(p);
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    ctx_ = avcodec_alloc_context3(codec);
    ctx_->thread_count = 1;
    avcodec_open2(ctx_, codec, nullptr);
    frame_ = av_frame_alloc();
  }
  ~RawDecoder() {
    av_frame_free(&frame_);
    avcodec_free_context(&ctx_);
    for (AVPacket* p : packets_) av_packet_free(&p);
  }
  int64_t DecodeAll() {
    int64_t decoded = 0;
    for (AVPacket* p : packets_) {
      avcodec_send_packet(ctx_, p);
      while (avcodec_receive_frame(ctx_, frame_) >= 0) ++decoded;
    }
    return decoded;
  }

 private:
  std::vector<AVPacket*> packets_;
  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
};

struct Counter {
  static void Display(int, char*, int, int, int, int, int, void* user) {
    auto* self = static_cast<Counter*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    // Only the picture waited for wakes the benchmark's thread: a wake-up for every picture
    // would bill two thread switches of the harness to the port.
    if (++self->shown == self->awaited) self->changed.notify_all();
  }
  void WaitFor(int64_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    awaited = n;
    changed.wait(lock, [&] { return shown >= n; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  int64_t shown = 0;
  int64_t awaited = 0;
};

// The framed stream in 64 KiB input calls, as an adapter's callback would hand it over.
void FeedAll(playapi::Port& port, const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 65536) {
    port.Input(bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
  }
}

void DecodeRatio(benchmark::State& state) {
  const Clip& clip = ClipOf(static_cast<int>(state.range(0)));
  RawDecoder raw(clip);
  playapi::Port port(0);
  Counter counter;
  port.OpenStream(7680000, playapi::kModeLive, &Counter::Display, &counter);
  port.Start(0);
  double rawSeconds = 0;
  double portSeconds = 0;
  int64_t shown = 0;
  for (auto _ : state) {
    const double t0 = ProcessCpuSeconds();
    const int64_t decoded = raw.DecodeAll();
    const double t1 = ProcessCpuSeconds();
    FeedAll(port, clip.framed);
    shown += kFrames;
    counter.WaitFor(shown);
    const double t2 = ProcessCpuSeconds();
    rawSeconds += t1 - t0;
    portSeconds += t2 - t1;
    benchmark::DoNotOptimize(decoded);
  }
  const double frames = static_cast<double>(shown);
  state.counters["raw_ms_per_frame"] = rawSeconds * 1000 / frames;
  state.counters["port_ms_per_frame"] = portSeconds * 1000 / frames;
  state.counters["ratio"] = portSeconds / rawSeconds;
  state.counters["goal_ratio"] = 1.10;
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

}  // namespace

int main(int argc, char** argv) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i) {
    benchmark::RegisterBenchmark((std::string("DecodeRatio/") + kResolutions[i].name).c_str(), &DecodeRatio)
        ->Arg(i)
        ->Iterations(40)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("PortMemoryD1", &PortMemoryD1)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
