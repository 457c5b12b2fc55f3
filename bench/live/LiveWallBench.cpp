// The live view's whole wall: devsim serves one 64-channel D1 device at 25 fps, and the program's
// own main window (its libraries, the real bus, adapters and player library from the staged run
// tree) opens all 64 channels under Xvfb through the device tree's "Dev.Open All MainStream".
// References measured in the same run on the same streams (devsim's loops, encoded alike here):
//   cpu_ratio       CPU of the program with 64 windows and of the X server that composes their
//                   pictures / CPU of 64 single-threaded libavcodec decoders fed the same packets
//                   at the same pace (goal <= 1.3); x_server_share = the X server's part;
//   p50/p99_late_ms lateness of the frame registry's draws against each window's steady 25 fps
//                   schedule, placed where its earliest 5% of pictures come (goal p99 < 40 ms);
//                   drawn = share of due pictures drawn;
//   pinned_ratio    with the process and its X server on two cores: the most channels the program
//                   sustains
//                   (p99 < 40 ms, >= 95% drawn) / the most raw decode-and-scale streams (libavcodec
//                   plus libyuv scaling to the cell's size) sustained alike (goal >= 0.9);
//                   pinned_wall_bound = 1 when all 64 windows kept up, so the wall's size and
//                   not the program bounds the ratio.
// The machine's load average is reported next to the figures, and the program's CPU by thread
// name on standard error. A run takes about three minutes; it lays out a scratch run tree under
// /tmp, runs itself from there and removes it at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSize>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/core/DataCenter.h"
#include "app/live/LiveConstants.h"
#include "app/media/DrawTimes.h"
#include "bench/live/RawStreams.h"
#include "bench/live/WallConstants.h"
#include "bench/live/WallRig.h"
#include "bench/live/WallTree.h"
#include "bench/support/CoreAffinity.h"
#include "bench/support/Lateness.h"
#include "bench/support/ProcessCpu.h"
#include "bench/support/ThreadCpu.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

using namespace livewall;
using benchsupport::LateClock;
using benchsupport::ProcessCpuSeconds;

constexpr int kMeasureSeconds = 10;
constexpr int kPinnedSettleSeconds = 3;
constexpr int kPinnedMeasureSeconds = 6;
constexpr double kGoalLateMs = 40;
constexpr double kSustainedDrawn = 0.95;
// The reference may sustain more streams than the wall has windows: its ceiling is sought up to
// this many (the device's streams over again).
constexpr int kMostRawStreams = 512;
// Pictures are due on a schedule placed where this share of a window's pictures come no later.
constexpr double kOnTime = 0.05;

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// ---------------------------------------------------------------------------------------------
// Lateness of a measured stretch: per stream its draw moments, `streams` of them due.

struct Stretch {
  double p50 = 0;
  double p99 = 0;
  double drawn = 0;  // share of the due pictures
  int streamsSeen = 0;
  bool Sustained(int streams) const {
    return streamsSeen >= streams && p99 < kGoalLateMs && drawn >= kSustainedDrawn;
  }
};

Stretch Judge(const std::vector<std::vector<LateClock::time_point>>& moments, int streams, int seconds) {
  Stretch s;
  std::vector<double> late;
  size_t pictures = 0;
  for (const auto& m : moments) {
    if (m.empty()) continue;
    ++s.streamsSeen;
    pictures += m.size();
    benchsupport::AddLateness(m, kPeriodMs, 0, &late, kOnTime);
  }
  s.p50 = benchsupport::Percentile(late, 0.5);
  s.p99 = benchsupport::Percentile(late, 0.99);
  s.drawn = streams > 0 ? static_cast<double>(pictures) / (static_cast<double>(streams) * seconds * kRate) : 0;
  return s;
}

std::vector<std::vector<LateClock::time_point>> Values(const media::DrawMoments& moments) {
  std::vector<std::vector<LateClock::time_point>> values;
  for (const auto& [window, times] : moments) values.push_back(times);
  return values;
}

// The most streams for which `sustained(n)` holds: from `first` doubling up to `most` while it
// holds, then halving the interval between one that held and one that did not (0 when even one
// stream fails).
int Ceiling(int first, int most, const std::function<bool(int)>& sustained) {
  int held = 0;
  int failed = first;
  for (int n = first; n <= most; n *= 2) {
    if (!sustained(n)) {
      failed = n;
      break;
    }
    held = n;
    if (n * 2 > most) return held;
  }
  while (failed - held > 1) {
    const int n = (held + failed) / 2;
    if (sustained(n))
      held = n;
    else
      failed = n;
  }
  return held;
}


// ---------------------------------------------------------------------------------------------
// The program measured.

struct World {
  std::unique_ptr<simtest::DevsimProcess> sim;
  pid_t server = -1;  // the X server
  std::vector<Loop> loops;
  std::string error;
};
World* g_world = nullptr;

// The program's draws over `seconds`, after `settleSeconds`; its process CPU and the X server's
// over the same time, and where the program's went.
Stretch MeasureWall(int streams, int settleSeconds, int seconds, double* cpuSeconds = nullptr,
                    double* serverSeconds = nullptr) {
  RunEvents(settleSeconds * 1000);
  media::StartDrawTimes();
  const std::map<std::string, double> threads = benchsupport::ThreadCpuByName();
  const double cpu0 = ProcessCpuSeconds();
  const double server0 = benchsupport::ProcessCpuSecondsOf(g_world->server);
  RunEvents(seconds * 1000);
  const double cpu = ProcessCpuSeconds() - cpu0;
  if (cpuSeconds != nullptr) {
    *cpuSeconds = cpu;
    *serverSeconds = benchsupport::ProcessCpuSecondsOf(g_world->server) - server0;
    benchsupport::PrintThreadShares(threads, benchsupport::ThreadCpuByName(), cpu, 10);
  }
  return Judge(Values(media::TakeDrawTimes()), streams, seconds);
}

void LiveWall(benchmark::State& state) {
  World& world = *g_world;
  const fs::path tree = std::getenv(kTreeVariable);
  const std::vector<int> cores = benchsupport::AllowedCores();
  for (auto _ : state) {
    if (!world.error.empty() || cores.size() < 3) {
      state.SkipWithError(world.error.empty() ? "fewer than 3 cores" : world.error.c_str());
      return;
    }
    state.counters["load_start"] = LoadAverage();

    // The program logs in; its tree shows the channels.
    Wall wall(tree, world.sim->device(kDeviceName));
    if (!wall.Online(60000)) {
      DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(kDeviceId);
      std::fprintf(stderr, "device state %d, tree rows below it %d, channels %d, type %d\n",
                   CDataCenter::GetInstance()->GetDeviceState(kDeviceId), wall.DeviceRows(),
                   device != nullptr ? device->TotalChannel : -1, device != nullptr ? device->DevType : -1);
      if (device != nullptr) device->Release();
      state.SkipWithError("the device did not come online with its channels");
      return;
    }

    // Reference: 64 bare decoders on all cores, the program idle.
    world.loops = EncodeDeviceLoops();
    if (world.loops.empty()) {
      state.SkipWithError("the device's loops could not be encoded");
      return;
    }
    const RawFigures raw = RunRaw(world.loops, kChannels, 2, kMeasureSeconds, 0, 0);

    // Open all from window 0 and let every window draw.
    wall.DeviceMenu(live::kMenuOpenAllMain);
    wall.SetAllOpen();
    std::set<const void*> drawing;
    media::StartDrawTimes();
    const bool allDrawing = WaitFor(
        [&drawing] {
          for (const auto& [window, times] : media::TakeDrawTimes()) drawing.insert(window);
          media::StartDrawTimes();
          return drawing.size() >= static_cast<size_t>(kChannels);
        },
        120000);
    media::TakeDrawTimes();
    if (!allDrawing) {
      state.SkipWithError("not every window drew within two minutes");
      return;
    }
    double programCpu = 0;
    double serverCpu = 0;
    const Stretch all = MeasureWall(kChannels, 3, kMeasureSeconds, &programCpu, &serverCpu);
    state.counters["cpu_ratio"] = (programCpu + serverCpu) / raw.cpuSeconds;
    state.counters["x_server_share"] = serverCpu / (programCpu + serverCpu);
    state.counters["cores_per_window"] = (programCpu + serverCpu) / kMeasureSeconds / kChannels;
    state.counters["p50_late_ms"] = all.p50;
    state.counters["p99_late_ms"] = all.p99;
    state.counters["drawn"] = all.drawn;
    state.counters["windows_drawing"] = all.streamsSeen;
    const QSize cell = wall.CellSize();
    state.counters["cell_width"] = cell.width();
    state.counters["cell_height"] = cell.height();
    std::fprintf(stderr, "8 cores: cpu %.2f s (X server %.2f s) against raw %.2f s, p50 %.1f ms, p99 %.1f ms, "
                 "drawn %.3f\n", programCpu + serverCpu, serverCpu, raw.cpuSeconds, all.p50, all.p99, all.drawn);

    // Two cores for the program and the X server that composes its pictures, the rest for
    // devsim: the most channels it keeps up with.
    const std::vector<int> two(cores.end() - 2, cores.end());
    const std::vector<int> rest(cores.begin(), cores.end() - 2);
    benchsupport::PinProcess(world.sim->pid(), rest);
    benchsupport::PinProcess(0, two);
    benchsupport::PinProcess(world.server, two);
    state.counters["load_pinned"] = LoadAverage();
    const int programChannels = Ceiling(kChannels, kChannels, [&](int n) {
      wall.PlayFirst(n);
      const Stretch s = MeasureWall(n, kPinnedSettleSeconds, kPinnedMeasureSeconds);
      std::fprintf(stderr, "2 cores, program %d channels: p99 %.1f ms, drawn %.3f, windows %d\n", n, s.p99, s.drawn,
                   s.streamsSeen);
      return s.Sustained(n);
    });
    wall.DeviceMenu(live::kMenuCloseAll);
    RunEvents(3000);
    const int rawChannels = Ceiling(kChannels, kMostRawStreams, [&](int n) {
      const RawFigures r =
          RunRaw(world.loops, n, kPinnedSettleSeconds, kPinnedMeasureSeconds, cell.width(), cell.height());
      const Stretch s = Judge(r.moments, n, kPinnedMeasureSeconds);
      std::fprintf(stderr, "2 cores, raw %d streams: p99 %.1f ms, drawn %.3f\n", n, s.p99, s.drawn);
      return s.Sustained(n);
    });
    benchsupport::PinProcess(0, cores);
    benchsupport::PinProcess(world.server, cores);
    benchsupport::PinProcess(world.sim->pid(), cores);
    state.counters["pinned_channels"] = programChannels;
    state.counters["pinned_raw_channels"] = rawChannels;
    state.counters["pinned_ratio"] = rawChannels > 0 ? static_cast<double>(programChannels) / rawChannels : 0;
    // All of the wall's windows kept up: the ratio is bounded by the wall, not by the program.
    state.counters["pinned_wall_bound"] = programChannels == kChannels ? 1 : 0;
    state.counters["load_end"] = LoadAverage();
    state.counters["goal_cpu_ratio"] = 1.3;
    state.counters["goal_p99_ms"] = kGoalLateMs;
    state.counters["goal_pinned_ratio"] = 0.9;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* tree = std::getenv(kTreeVariable);
  if (tree == nullptr) return RunFromScratchTree(argv);
  av_log_set_level(AV_LOG_ERROR);

  {
    testsupport::VirtualDisplay display("1280x800x24");
    if (display.name().empty()) {
      std::fprintf(stderr, "Xvfb could not be started\n");
      fs::remove_all(tree);
      return 1;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    World world;
    world.server = display.pid();
    world.sim = std::make_unique<simtest::DevsimProcess>();
    world.sim->setLifetime(1200);
    const std::string channels = "<Channels count=\"" + std::to_string(kChannels) + "\" width=\"" +
                                 std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" fps=\"" +
                                 std::to_string(kRate) + "\" subWidth=\"352\" subHeight=\"288\" subFps=\"25\"/>";
    const std::string device =
        simtest::DeviceXml(kDeviceName, kFamily, "type=\"" + std::to_string(kDeviceType) + "\"", channels);
    if (!world.sim->start("<DevSim>" + device + "</DevSim>", &world.error))
      world.error = "devsim: " + world.error;
    g_world = &world;

    int qtArgc = 1;
    char name[] = "live_wall_bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    benchmark::RegisterBenchmark("LiveWall/D1x64", &LiveWall)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world = nullptr;
  }
  fs::remove_all(tree);
  return 0;
}
