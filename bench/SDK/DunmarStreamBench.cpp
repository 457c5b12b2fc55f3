// What the SK adapter costs per frame.
//  - BM_LiveChannels/N: N live channels of one devsim device, delivered through the loaded
//    plug-in (network library, parser, re-packing) into a no-op callback for a fixed time:
//    frames per second, CPU per channel (share of one core, this process), heap allocations per
//    delivered frame, and CPU time against memcpy of the delivered bytes (same run).
//  - BM_Repack: one stream object re-packing container frames: bytes per second, allocations per
//    frame, and the ratio to memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Dunmar/DunmarStream.h"
#include "bench/SDK/BenchSupport.h"
#include "sim/Ustrel/UstrelContainer.h"
#include "tests/SDK/AdapterLoader.h"
#include "tests/sim/support/DevsimProcess.h"

namespace {

// Adds user and system time over all threads of this process, so library threads count; child
// processes do not.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Copies whole 1 MiB blocks, so the amount is rounded up: 2.5 MiB takes three copies. Zero bytes
// take none, which leaves a time near zero.
double MemcpySeconds(uint64_t bytes) {
  std::vector<uint8_t> src(1 << 20, 0x5A), dst(1 << 20);
  const auto t0 = std::chrono::steady_clock::now();
  for (uint64_t done = 0; done < bytes; done += src.size()) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Counts what one stream delivers. The user pointer selects the sink, and the counters are atomic
// because the measuring thread reads them while callbacks may be running on others.
struct Sink {
  std::atomic<uint64_t> calls{0};
  std::atomic<uint64_t> bytes{0};
  std::atomic<uint64_t> frames{0};
  static int Data(int, int type, const void*, int length, void* user) {
    auto* s = static_cast<Sink*>(user);
    // Raised before the parity test, so the first call counts as 1, a header. The pairing holds
    // only while calls for one sink come one after another.
    ++s->calls;
    // Header bytes are included as well as payload bytes.
    s->bytes += static_cast<uint64_t>(length);
    // Every frame is a header call followed by a payload call: count the headers.
    if (s->calls % 2 == 1) ++s->frames;
    benchmark::DoNotOptimize(type);
    return 0;
  }
};

void BM_LiveChannels(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  const std::string stageDir = stage ? stage : TAVREN_STAGE_DIR_DEFAULT;
  // Written back so that code reading the variable later, here or in a child process, sees the
  // same directory even when the default was taken.
  setenv("TAVREN_STAGE_DIR", stageDir.c_str(), 1);
  simtest::DevsimProcess sim;
  std::string error;
  // One device with the requested channels at 25 frames a second: 16 channels are set up for 400
  // video frames a second.
  const std::string xml = "<DevSim>" +
                          simtest::DeviceXml("Bench", "SK", "",
                                             "<Channels count=\"" + std::to_string(channels) +
                                                 "\" width=\"704\" height=\"576\" fps=\"25\"/>") +
                          "</DevSim>";
  if (!sim.start(xml, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Static because this function runs again for each channel count; later runs find the plug-in
  // loaded and skip loading and initialising it.
  static CAdapterLoader loader;
  if (!loader.IsLoaded() && (!loader.Load(stageDir + "/SDK/Dunmar/libDunmar.so", &error) || !loader.InitSDK(11))) {
    state.SkipWithError(error.c_str());
    return;
  }
  const simtest::Endpoint ep = sim.device("Bench");
  LOGIN_DEVICE_INFO info{};
  const int login = loader.LoginDevice(ep.ip.c_str(), ep.port, "admin", "right", &info, 0);
  if (login <= 0) {
    state.SkipWithError("login failed");
    return;
  }
  // Sized once and never grown, because the streams hold the addresses of its elements until they
  // are stopped.
  std::vector<Sink> sinks(static_cast<size_t>(channels));
  std::vector<int> lives;
  for (int c = 0; c < channels; ++c) {
    int err = 0;
    lives.push_back(loader.StartRealPlay(login, c, kQelvMainStream, &Sink::Data, &sinks[static_cast<size_t>(c)], &err));
  }
  // Measure once every channel delivers (devsim encodes its loops first; bounded wait).
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto allFlowing = [&] {
    for (const Sink& s : sinks) {
      if (s.frames == 0) return false;
    }
    return true;
  };
  // Looks every 50 ms and gives up waiting after 30 s; the measurement then goes ahead with the
  // channels that do deliver.
  while (!allFlowing() && std::chrono::steady_clock::now() < ready) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Half a second more keeps the burst of starting streams out of the measured window.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  uint64_t frames = 0, bytes = 0, allocations = 0;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    // The sinks have counted since the streams started, so the window is the difference of two
    // readings.
    uint64_t f0 = 0, b0 = 0;
    for (const Sink& s : sinks) {
      f0 += s.frames;
      b0 += s.bytes;
    }
    const uint64_t a0 = AllocationCount();
    const double c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // This thread sleeps through the window, so the CPU time measured is almost wholly that of the
    // other threads. The end readings are taken in reverse order, so the three intervals nest.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += CpuSeconds() - c0;
    allocations += AllocationCount() - a0;
    uint64_t f1 = 0, b1 = 0;
    for (const Sink& s : sinks) {
      f1 += s.frames;
      b1 += s.bytes;
    }
    frames += f1 - f0;
    bytes += b1 - b0;
  }
  // Streams stop before the logout their login serves, and before the sinks they write to go out
  // of scope.
  for (size_t c = 0; c < lives.size(); ++c) loader.StopRealPlay(lives[c], login, static_cast<int>(c));
  loader.Logout(login);
  const double reference = MemcpySeconds(bytes);
  state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
  state.counters["fps_per_channel"] = static_cast<double>(frames) / wall / channels;
  // For example, 0.6 s of CPU over a 3 s window with 4 channels is 5 percent of a core each.
  state.counters["cpu_per_channel_pct"] = 100.0 * cpu / wall / channels;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["cpu_vs_memcpy"] = reference > 0 ? cpu / reference : 0;
}
// One iteration is one 3 s window. Real time is used because the benchmark thread itself sleeps
// and has hardly any CPU time.
BENCHMARK(BM_LiveChannels)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Feeds the same prepared second of stream to one object over and over. Each pass holds 25 video
// frames and 50 audio blocks, hence the 75 in the counters below.
void BM_Repack(benchmark::State& state) {
  // One second of a 704x576 stream: a key frame, 24 other frames and 50 audio blocks.
  std::vector<uint8_t> input;
  for (int i = 0; i < 25; ++i) {
    ustrel::ContainerFrame f;
    f.kind = 1;
    f.videoKind = i == 0 ? 0 : 1;
    f.frameRate = 25;
    f.width = 704;
    f.height = 576;
    const std::vector<uint8_t> payload(i == 0 ? 40000 : 6000, static_cast<uint8_t>(i));
    ustrel::AppendFrame(f, payload.data(), static_cast<uint32_t>(payload.size()), &input);
    for (int a = 0; a < 2; ++a) {
      ustrel::ContainerFrame audio;
      audio.kind = 2;
      audio.audioCode = ustrel::kAudioAlaw;
      audio.audioBits = 16;
      audio.sampleRate = 8000;
      // A-law takes one byte a sample, so 160 bytes at 8000 Hz last 20 ms, and two blocks fill the
      // 40 ms of a video frame.
      const std::vector<uint8_t> block(160, 0xD5);
      ustrel::AppendFrame(audio, block.data(), 160, &input);
    }
  }
  // Made outside the loop, so its state carries over from pass to pass and one-time allocations
  // are spread over all of them.
  CDunmarStream stream;
  Sink sink;
  stream.SetCallbacks(&Sink::Data, nullptr, &sink);
  constexpr size_t kRun = 16 * 1024;  // the network library's delivery size
  uint64_t allocations = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const uint64_t a0 = AllocationCount();
    // The cuts ignore frame borders: the 40000-byte key frame spans at least three runs, so the
    // stream has to join pieces. The last run is shortened to what is left.
    for (size_t at = 0; at < input.size(); at += kRun) {
      stream.InputData(1, input.data() + at, static_cast<int>(std::min(kRun, input.size() - at)));
    }
    allocations += AllocationCount() - a0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // One input is too short to time well and would be rounded up to a whole MiB, so a thousand are
  // copied and the time divided.
  const double perIteration = MemcpySeconds(input.size() * 1000) / 1000;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["frames_per_s"] = benchmark::Counter(75.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (75.0 * static_cast<double>(state.iterations()));
  // Time of one pass over the time of copying its input once; 1 would mean re-packing costs as
  // much as a plain copy.
  state.counters["ratio_vs_memcpy"] = seconds / static_cast<double>(state.iterations()) / perIteration;
}
BENCHMARK(BM_Repack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
