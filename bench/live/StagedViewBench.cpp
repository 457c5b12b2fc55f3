// The program as a user runs it: the staged Tavren3 on an X server of its own, logged in through
// its login dialog, restores a saved live view of 16 and of 64 D1 windows at 25 fps on devsim's
// devices (a quarter of them of each family, channel 0 of each). Once every window shows moving
// video, the CPU of the program and of the X server is read from /proc over a minute. The
// reference, in the same run with the program closed: devsim's loops of the same channels
// (encoded here as devsim encodes them, captions included) decoded by bare single-threaded
// libavcodec decoders, one thread per stream, fed at the same pace.
// Counters, each as % of one core per window: client, x_server, raw; ratio = (client + X server)
// / raw (goal <= 2 at 64 windows), client_ratio = client / raw. The machine's load average is
// reported beside them, and the program's CPU by thread name on standard error.
// Options after Google Benchmark's own: TAVREN_VIEW_SECONDS (default 60) and
// TAVREN_VIEW_RAW_SECONDS (default 30) set the measured times.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/seed/PreviewSeed.h"
#include "bench/live/RawStreams.h"
#include "bench/support/ProcessCpu.h"
#include "bench/support/ThreadCpu.h"
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/LiveGrid.h"

namespace {

constexpr int kFamilyCount = 4;
constexpr const char* kFamilies[kFamilyCount] = {"GT", "KLW", "SK", "YOKO"};
// What a device of each family reports itself as: the recorders list their channels.
constexpr int kTypes[kFamilyCount] = {2, 2, 21, 2};
constexpr char kNamePrefix[] = "View-";
constexpr int kWidth = 704;
constexpr int kHeight = 576;
constexpr int kRate = 25;
constexpr int kMostWindows = 64;
constexpr int kSettleSeconds = 5;
constexpr int kDrawingDeadlineMs = 240000;
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "view1";

int EnvSeconds(const char* name, int fallback) {
  const char* value = std::getenv(name);
  const int seconds = value != nullptr ? std::atoi(value) : 0;
  return seconds > 0 ? seconds : fallback;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// Device n (from 0) of the world: families in turn.
std::string DeviceName(int n) {
  return std::string(kNamePrefix) + kFamilies[n % kFamilyCount] + "-" + std::to_string(n / kFamilyCount + 1);
}

QByteArray World() {
  std::string text;
  for (int n = 0; n < kMostWindows; ++n) {
    const int family = n % kFamilyCount;
    text += "<Device name=\"" + DeviceName(n) + "\" family=\"" + kFamilies[family] + "\" ip=\"127.0.9." +
            std::to_string(n + 1) + "\" user=\"admin\" password=\"view1234\" type=\"" + std::to_string(kTypes[family]) +
            "\" alarmIn=\"1\" alarmOut=\"1\"><Channels count=\"1\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
            std::to_string(kHeight) + "\" fps=\"" + std::to_string(kRate) +
            "\" subWidth=\"352\" subHeight=\"288\" subFps=\"15\"/></Device>";
  }
  return QByteArray::fromStdString(text);
}

void StagedView(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  const int seconds = EnvSeconds("TAVREN_VIEW_SECONDS", 60);
  const int rawSeconds = EnvSeconds("TAVREN_VIEW_RAW_SECONDS", 30);
  for (auto _ : state) {
    state.counters["load_start"] = LoadAverage();
    double client = 0;
    double server = 0;
    double devsim = 0;
    {
      e2e::E2eRun run(QStringLiteral("staged_view"));
      run.AddDevices(World());
      run.SetDevsimLifetime(seconds + rawSeconds + 900);
      QString error;
      if (!run.Prepare(QLatin1String(kUser), QLatin1String(kPassword), &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
      }
      QList<int> cells;
      for (int w = 0; w < windows; ++w) cells << w;
      const seed::SeedResult seeded =
          seed::SeedPreview(run.RunTree(), QLatin1String(kUser), cells, QLatin1String(kNamePrefix));
      if (!seeded.ok) {
        state.SkipWithError(seeded.error.toStdString().c_str());
        return;
      }
      e2e::XWindow main;
      QProcess* program = nullptr;
      if (!run.LogIn(QLatin1String(kUser), QLatin1String(kPassword), &main, &error, &program)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
      }
      const int columns = static_cast<int>(std::lround(std::sqrt(seed::GridFor(windows - 1))));
      std::vector<QRect> tiles;
      for (int w = 0; w < windows; ++w) tiles.push_back(e2e::TileCore(main.geometry, w, columns));
      if (!run.WaitForMovingTiles(tiles, kDrawingDeadlineMs)) {
        run.SaveScreenshot(QStringLiteral("staged-%1-not-moving").arg(windows));
        state.SkipWithError("not every window showed moving video");
        return;
      }
      run.SaveScreenshot(QStringLiteral("staged-%1").arg(windows));
      run.Pause(kSettleSeconds * 1000);
      const pid_t pid = static_cast<pid_t>(program->processId());
      const pid_t serverPid = run.DisplayPid();
      const pid_t simPid = run.DevsimPid();
      const auto threads = benchsupport::ThreadCpuByName(pid);
      const double client0 = benchsupport::ProcessCpuSecondsOf(pid);
      const double server0 = benchsupport::ProcessCpuSecondsOf(serverPid);
      const double sim0 = benchsupport::ProcessCpuSecondsOf(simPid);
      run.Pause(seconds * 1000);
      client = benchsupport::ProcessCpuSecondsOf(pid) - client0;
      server = benchsupport::ProcessCpuSecondsOf(serverPid) - server0;
      devsim = benchsupport::ProcessCpuSecondsOf(simPid) - sim0;
      std::fprintf(stderr, "%d windows, program %.2f s over %d s:\n", windows, client, seconds);
      benchsupport::PrintThreadShares(threads, benchsupport::ThreadCpuByName(pid), client, 8);
      run.SaveScreenshot(QStringLiteral("staged-%1-measured").arg(windows));
    }
    // The reference with the program gone.
    std::vector<livewall::LoopLook> looks;
    for (int n = 0; n < windows; ++n) looks.push_back({DeviceName(n), 0, kWidth, kHeight, kRate});
    const std::vector<livewall::Loop> loops = livewall::EncodeLoops(looks);
    if (loops.empty()) {
      state.SkipWithError("devsim's loops could not be encoded");
      return;
    }
    const livewall::RawFigures raw = livewall::RunRaw(loops, windows, 2, rawSeconds, 0, 0);
    const double perWindow = 100.0 / windows;
    const double clientPct = client / seconds * perWindow;
    const double serverPct = server / seconds * perWindow;
    const double rawPct = raw.cpuSeconds / rawSeconds * perWindow;
    state.counters["windows"] = windows;
    state.counters["client_pct"] = clientPct;
    state.counters["x_server_pct"] = serverPct;
    state.counters["raw_pct"] = rawPct;
    state.counters["ratio"] = rawPct > 0 ? (clientPct + serverPct) / rawPct : 0;
    state.counters["client_ratio"] = rawPct > 0 ? clientPct / rawPct : 0;
    state.counters["devsim_pct"] = devsim / seconds * perWindow;
    state.counters["load_end"] = LoadAverage();
    state.counters["goal_ratio"] = 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);
  // Where the run tree comes from and its screenshots and logs go, unless the caller says.
  setenv("TAVREN_STAGE_DIR", TAVREN_STAGE_DIR_DEFAULT, 0);
  setenv("TAVREN_E2E_OUT", TAVREN_E2E_OUT_DEFAULT, 0);
  QCoreApplication app(argc, argv);
  benchmark::RegisterBenchmark("StagedView/D1", &StagedView)
      ->Arg(16)
      ->Arg(kMostWindows)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
