// Serves N live channels of one resolution at 25 fps from a devsim process to one client and
// measures what devsim spends: CPU per channel (share of one core), the channels one core can
// serve at that cost, the frame rate each channel really gets, and devsim's CPU time against
// memcpy of the same bytes in this process (the reference of the same run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "sim/devlink/DeviceLink.h"
#include "tests/sim/support/DevsimProcess.h"

namespace {

// CPU seconds (user + system) a process has used so far.
double ProcessCpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The command name in field 2 stands in parentheses and may hold spaces or ')' itself, so the
  // last ')' on the line is the one that surely ends it.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // Skipping ") " puts the first word read at field 3, the process state.
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // The counter i is the field's number in the stat line: 14 is user time and 15 system time, both
  // in clock ticks. A line that ends early leaves the missing ones at 0.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // With 100 ticks per second, 250 ticks give 2.5 s, and differences smaller than 10 ms are lost.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Copies whole blocks of 1 MiB until at least `bytes` are done, so 2.5 MiB costs three copies and
// 0 bytes none.
double MemcpySeconds(uint64_t bytes) {
  // Both buffers are written here, before the clock starts, so the first touch of their pages is
  // not timed.
  std::vector<uint8_t> src(1 << 20, 0x5A), dst(1 << 20);
  const auto t0 = std::chrono::steady_clock::now();
  for (uint64_t done = 0; done < bytes; done += src.size()) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ServeLive(benchmark::State& state, int width, int height) {
  const int channels = static_cast<int>(state.range(0));
  const std::string xml = "<DevSim><Device name=\"Bench\" family=\"SK\" ip=\"127.0.0.1\" port=\"0\" "
                          "password=\"bench\"><Channels count=\"" + std::to_string(channels) +
                          "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                          "\" fps=\"25\"/></Device></DevSim>";
  simtest::DevsimProcess sim;
  std::string error;
  if (!sim.start(xml, &error)) {
    // SkipWithError only marks the run as failed; the return is what leaves the function.
    state.SkipWithError(error.c_str());
    return;
  }
  devlink::DeviceLink link;
  simproto::DeviceInfo info;
  const simtest::Endpoint ep = sim.device("Bench");
  if (link.connect(ep.ip, ep.port) != simproto::Status::kOk ||
      link.login("admin", "bench", &info) != simproto::Status::kOk) {
    state.SkipWithError("login failed");
    return;
  }
  std::vector<std::atomic<uint64_t>> frames(static_cast<size_t>(channels));
  std::atomic<uint64_t> bytes{0};
  for (int c = 0; c < channels; ++c) {
    devlink::StreamHandlers h;
    // The channel number is captured by value because c changes with the loop, the counters by
    // reference. They are atomic because frames are counted while this thread sleeps.
    h.frame = [&frames, &bytes, c](const devlink::Frame& f) {
      ++frames[static_cast<size_t>(c)];
      bytes += f.size;
    };
    simproto::StreamStarted started;
    if (link.startLive(c, simproto::StreamKind::kMain, h, &started) != simproto::Status::kOk) {
      state.SkipWithError("live start failed");
      return;
    }
  }
  // Loops are encoded on first use; measure only once every channel is sending.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto allSending = [&] {
    for (auto& f : frames) {
      if (f.load() == 0) return false;
    }
    return true;
  };
  while (!allSending() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The wait ends on success or at the deadline, so the condition is checked again to tell the two
  // apart.
  if (!allSending()) {
    state.SkipWithError("channels did not start");
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  constexpr double kWindowSeconds = 4.0;
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds(sim.pid());
    uint64_t frames0 = 0;
    for (auto& f : frames) frames0 += f.load();
    const uint64_t bytes0 = bytes.load();
    std::this_thread::sleep_for(std::chrono::duration<double>(kWindowSeconds));
    const double cpu = ProcessCpuSeconds(sim.pid()) - cpu0;
    uint64_t frames1 = 0;
    // Starts at the maximum so that the first channel's count replaces it. It takes totals since
    // the stream began, not the growth within the window.
    uint64_t slowest = UINT64_MAX;
    for (auto& f : frames) {
      frames1 += f.load();
      slowest = std::min<uint64_t>(slowest, f.load());
    }
    const uint64_t moved = bytes.load() - bytes0;
    // For example, 0.64 s of CPU over 4 s and 16 channels is 1 % per channel, which gives 100
    // channels per core.
    const double cpuPerChannel = cpu / kWindowSeconds / channels * 100.0;
    state.counters["cpu_pct_per_channel"] = cpuPerChannel;
    state.counters["channels_per_core"] = cpuPerChannel > 0 ? 100.0 / cpuPerChannel : 0;
    state.counters["fps_per_channel"] = static_cast<double>(frames1 - frames0) / kWindowSeconds / channels;
    state.counters["MB_per_s"] = static_cast<double>(moved) / kWindowSeconds / 1e6;
    // The copy runs after the window's readings are taken, so it does not disturb them. The lower
    // bound keeps the divisor above zero when no bytes moved.
    state.counters["cpu_vs_memcpy"] = cpu / std::max(1e-9, MemcpySeconds(moved));
    state.counters["slowest_channel_frames"] = static_cast<double>(slowest);
    state.SetIterationTime(kWindowSeconds);
  }
  link.close();
}

void BM_ServeD1(benchmark::State& state) { ServeLive(state, 704, 576); }
void BM_Serve1080p(benchmark::State& state) { ServeLive(state, 1920, 1080); }

// Arg is the channel count. The fixed single iteration keeps the library from calling the function
// again with a larger count, which would start devsim and all channels anew.
BENCHMARK(BM_ServeD1)->Arg(16)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Serve1080p)->Arg(16)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // devsim is found in the staged tree beside the build's bench folder unless told otherwise.
  if (!std::getenv("TAVREN_STAGE_DIR")) {
    // applicationDirPath needs the application object created above.
    const std::string stage = QCoreApplication::applicationDirPath().toStdString() + "/../stage";
    setenv("TAVREN_STAGE_DIR", stage.c_str(), 1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
