// Nine playbacks by time against devsim at once, each with its progress thread, through the
// staged SK adapter and player. The reference, in the same run: the CPU the process spends on
// everything else of the same nine streams (receiving, parsing, decoding). Each progress thread
// reads its own CPU clock at its first report after a mark, so the figure is the threads' own
// time, not a difference of two noisy runs. Counters: progress_cpu_ratio = CPU of the nine
// progress threads / CPU of the rest of the process (goal <= 0.02); decode_cpu_s and
// progress_cpu_ms over the measured window; frames = frames devsim sent in it, reports = progress
// reports the sessions made in it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/media/playback/PlaybackListener.h"
#include "app/media/playback/PlaybackSession.h"
#include "bench/support/ProcessCpu.h"
#include "tests/app/media/DevsimSessionBench.h"

namespace {

using benchsupport::ProcessCpuSeconds;
constexpr int kPlaybacks = 9;
constexpr int kWarmUpMs = 2000;
constexpr int kMeasureMs = 10000;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The sessions' listener: counts the progress reports, and a progress thread reporting for the
// first time since the latest mark records its own CPU time under that mark. Every progress
// thread reports about once a second while its playback runs, whether it polls or waits.
class MarkedListener : public IPlaybackListener {
 public:
  void OnPlaybackEvent(int, CPlaybackSession*, int) override {
    ++reports;
    thread_local int seen = 0;
    const int mark = mark_.load();
    if (mark == seen) return;
    seen = mark;
    std::lock_guard<std::mutex> lock(mutex_);
    cpu_[mark][std::this_thread::get_id()] = ThreadCpuSeconds();
  }
  // A new mark; returns its number.
  int Mark() { return ++mark_; }
  // CPU the threads spent between two marks, counting only threads that recorded both.
  double Between(int first, int second) {
    std::lock_guard<std::mutex> lock(mutex_);
    double sum = 0;
    for (const auto& entry : cpu_[second]) {
      const auto before = cpu_[first].find(entry.first);
      if (before != cpu_[first].end()) sum += entry.second - before->second;
    }
    return sum;
  }
  int Threads(int mark) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(cpu_[mark].size());
  }
  std::atomic<long long> reports{0};

 private:
  std::atomic<int> mark_{0};
  std::mutex mutex_;
  std::map<int, std::map<std::thread::id, double>> cpu_;
};

long long FramesSent(mediatest::DevsimSessionBench& world) {
  long long sum = 0;
  for (const char* device : mediatest::kSkDevices) {
    const std::string stats = world.sim.command(std::string("stats ") + device);
    const size_t at = stats.find(" frames=");
    if (at != std::string::npos) sum += std::stoll(stats.substr(at + 8));
  }
  return sum;
}

void BM_NinePlaybackProgressThreads(benchmark::State& state) {
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  setenv("TAVREN_STAGE_DIR", stage != nullptr ? stage : TAVREN_STAGE_DIR_DEFAULT, 1);
  mediatest::DevsimSessionBench world;
  std::string error;
  if (!world.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  media::PlaybackSessionEnv env;
  env.live = world.env;
  env.clock = BusClock::System();
  env.window = [](int) -> void* { return nullptr; };
  env.openFile = [](const QString&) {};
  MarkedListener listener;
  std::vector<std::unique_ptr<CPlaybackSession>> sessions;
  const int nine = static_cast<int>(QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)).toSecsSinceEpoch());
  for (int i = 0; i < kPlaybacks; ++i) {
    sessions.push_back(std::make_unique<CPlaybackSession>(&listener, env));
    PLAYBACK_PARAM param;
    param.nSessionId = i + 1;
    param.nDeviceId = i % 2 + 1;
    param.nChannel = 0;
    param.nWindow = i;
    param.nRangeStart = nine + i * 600;
    param.nPlayStart = param.nRangeStart;
    param.nRangeEnd = param.nRangeStart + 600;
    if (sessions.back()->StartByTime(false, param) <= 0) {
      state.SkipWithError("a playback did not start");
      return;
    }
  }

  double ratio = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
    const int first = listener.Mark();
    const double cpuBefore = ProcessCpuSeconds();
    const long long framesBefore = FramesSent(world);
    const long long reportsBefore = listener.reports.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(kMeasureMs));
    const int second = listener.Mark();
    const double cpuAfter = ProcessCpuSeconds();
    const long long frames = FramesSent(world) - framesBefore;
    const long long reports = listener.reports.load() - reportsBefore;
    // Every thread has reported (and recorded the mark) well within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (listener.Threads(first) != kPlaybacks || listener.Threads(second) != kPlaybacks) {
      state.SkipWithError("not every progress thread reported");
      return;
    }
    const double progress = listener.Between(first, second);
    const double decode = cpuAfter - cpuBefore - progress;
    ratio = decode > 0 ? progress / decode : 0;
    state.counters["progress_cpu_ratio"] = ratio;
    state.counters["progress_cpu_ms"] = progress * 1000;
    state.counters["decode_cpu_s"] = decode;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["reports"] = static_cast<double>(reports);
  }
  for (auto& session : sessions) session->StopPlayback();
  sessions.clear();
}
BENCHMARK(BM_NinePlaybackProgressThreads)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
