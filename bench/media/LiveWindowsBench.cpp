// Many D1 live windows at 25 fps on an X server of its own: framed H.264 fed to player ports,
// their pictures through the frame registry into the X11 renderer of one window each. The
// reference, in the same run: libavcodec alone decoding the same packets, one thread per
// stream, fed at the same pace. Counters: cpu_ratio = process CPU of the windows / of the raw
// decoders (goal <= 1.3); p99_late_ms = 99th percentile of how late a picture was drawn against
// its stream's steady 25 fps schedule (goal < 40 ms); drawn = share of fed frames drawn;
// cores_per_window = process CPU of the windows per second and window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "app/media/NewPlayer.h"
#include "app/media/WindowEntry.h"
#include "player/PlayerConstants.h"
#include "player/port/Port.h"
#include "bench/support/ProcessCpu.h"
#include "tests/player/support/TestStream.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using benchsupport::ProcessCpuSeconds;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 704;
constexpr int kHeight = 576;
constexpr int kRate = 25;
constexpr int kClipFrames = 50;
constexpr auto kTick = std::chrono::milliseconds(1000 / kRate);

struct Clip {
  std::vector<playtest::EncodedFrame> frames;
  std::vector<std::vector<uint8_t>> framed;  // each frame with its header
};

const Clip& D1Clip() {
  static const Clip clip = [] {
    Clip c;
    c.frames = playtest::EncodeH264(kWidth, kHeight, kClipFrames, kRate, 1);
    const uint32_t time = playtest::TimeWord(2024, 1, 1, 0, 0, 0);
    for (const auto& f : c.frames) c.framed.push_back(playtest::Framed(f, kWidth, kHeight, kRate, time));
    return c;
  }();
  return clip;
}

// Lateness of drawn pictures against a steady 25 fps schedule per stream, after its first
// second: picture k is due k ticks after the start of the stream's typical (median) schedule;
// what the port holds back on purpose (its live buffer) shifts the whole schedule and does not
// count, a picture drawn behind it does.
class Lateness {
 public:
  explicit Lateness(int streams) : drawn_(static_cast<size_t>(streams)) {}
  void Drawn(int stream) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    drawn_[static_cast<size_t>(stream)].push_back(now);
  }
  double P99() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<double> late;
    for (const auto& times : drawn_) {
      if (times.size() <= static_cast<size_t>(kRate)) continue;
      std::vector<double> placed;
      for (size_t k = kRate; k < times.size(); ++k)
        placed.push_back(std::chrono::duration<double, std::milli>(times[k] - times[0]).count() -
                         static_cast<double>(k) * std::chrono::duration<double, std::milli>(kTick).count());
      std::vector<double> sorted = placed;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2), sorted.end());
      const double base = sorted[sorted.size() / 2];
      for (double p : placed) late.push_back(std::max(0.0, p - base));
    }
    if (late.empty()) return 0;
    std::sort(late.begin(), late.end());
    return late[std::min(late.size() - 1, late.size() * 99 / 100)];
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& times : drawn_) n += times.size();
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<Clock::time_point>> drawn_;
};

// One window: a native widget, its registry entry and the port drawing into it.
struct Window {
  std::unique_ptr<QWidget> widget;
  media::WindowEntry* entry = nullptr;
  std::unique_ptr<playapi::Port> port;
  Lateness* lateness = nullptr;
  int stream = 0;

  static void Display(int, char* frame, int size, int width, int height, int, int, void* user) {
    auto* self = static_cast<Window*>(user);
    NewPlayer* player = NewPlayer::GetInstance();
    player->SetFrameSize(self->entry, width, height);
    player->InputFrame(self->entry, reinterpret_cast<const unsigned char*>(frame), size);
    self->lateness->Drawn(self->stream);
  }
};

// Feeds every stream one frame a tick for `seconds`; `feed` hands frame i of stream s on.
template <typename Feed>
void Pace(int streams, int seconds, Feed feed) {
  const Clip& clip = D1Clip();
  const auto start = Clock::now();
  const int ticks = seconds * kRate;
  for (int tick = 0; tick < ticks; ++tick) {
    std::this_thread::sleep_until(start + tick * kTick);
    for (int s = 0; s < streams; ++s) feed(s, tick % static_cast<int>(clip.frames.size()));
    QCoreApplication::processEvents();
  }
}

// The reference: per stream a thread with a bare decoder, handed its packets at the pace.
double RawSeconds(int streams, int seconds) {
  const Clip& clip = D1Clip();
  struct Stream {
    std::mutex mutex;
    std::vector<int> queue;
    bool done = false;
  };
  std::vector<std::unique_ptr<Stream>> queues;
  for (int s = 0; s < streams; ++s) queues.push_back(std::make_unique<Stream>());
  std::vector<std::thread> threads;
  for (int s = 0; s < streams; ++s) {
    threads.emplace_back([&clip, stream = queues[static_cast<size_t>(s)].get()] {
      const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
      AVCodecContext* ctx = avcodec_alloc_context3(codec);
      ctx->thread_count = 1;
      avcodec_open2(ctx, codec, nullptr);
      AVFrame* frame = av_frame_alloc();
      AVPacket* packet = av_packet_alloc();
      for (;;) {
        int index = -1;
        {
          std::lock_guard<std::mutex> lock(stream->mutex);
          if (!stream->queue.empty()) {
            index = stream->queue.front();
            stream->queue.erase(stream->queue.begin());
          } else if (stream->done) {
            break;
          }
        }
        if (index < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          continue;
        }
        const auto& bytes = clip.frames[static_cast<size_t>(index)].bytes;
        av_new_packet(packet, static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), packet->data);
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) >= 0) {
        }
      }
      av_packet_free(&packet);
      av_frame_free(&frame);
      avcodec_free_context(&ctx);
    });
  }
  const double t0 = ProcessCpuSeconds();
  Pace(streams, seconds, [&](int s, int i) {
    std::lock_guard<std::mutex> lock(queues[static_cast<size_t>(s)]->mutex);
    queues[static_cast<size_t>(s)]->queue.push_back(i);
  });
  for (auto& q : queues) {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->done = true;
  }
  for (auto& t : threads) t.join();
  return ProcessCpuSeconds() - t0;
}

void LiveWindows(benchmark::State& state) {
  const int streams = static_cast<int>(state.range(0));
  const int seconds = static_cast<int>(state.range(1));
  const Clip& clip = D1Clip();
  for (auto _ : state) {
    const double raw = RawSeconds(streams, seconds);

    Lateness lateness(streams);
    std::vector<std::unique_ptr<Window>> windows;
    NewPlayer* player = NewPlayer::GetInstance();
    const int columns = 8;
    for (int s = 0; s < streams; ++s) {
      auto w = std::make_unique<Window>();
      w->widget = std::make_unique<QWidget>();
      w->widget->setAttribute(Qt::WA_NativeWindow);
      w->widget->setGeometry((s % columns) * 240, (s / columns) * 130, 236, 126);
      w->widget->show();
      w->entry = media::NewWindowEntry(w->widget.get());
      w->lateness = &lateness;
      w->stream = s;
      player->AddWindow(w->entry);
      player->PlayWindow(w->entry);
      w->port = std::make_unique<playapi::Port>(s);
      w->port->OpenStream(7680000, playapi::kModeLive, &Window::Display, w.get());
      w->port->Start(static_cast<uintptr_t>(w->widget->winId()));
      windows.push_back(std::move(w));
    }
    QCoreApplication::processEvents();

    const double t0 = ProcessCpuSeconds();
    Pace(streams, seconds, [&](int s, int i) {
      const auto& bytes = clip.framed[static_cast<size_t>(i)];
      windows[static_cast<size_t>(s)]->port->Input(bytes.data(), bytes.size());
    });
    const double windowsSeconds = ProcessCpuSeconds() - t0;

    for (auto& w : windows) {
      w->port.reset();
      player->RemoveWindow(w->entry);
    }
    QCoreApplication::processEvents();
    for (auto& w : windows) media::ReleaseWindowEntry(w->entry);
    windows.clear();
    QCoreApplication::processEvents();

    const double fed = static_cast<double>(streams) * seconds * kRate;
    state.counters["cpu_ratio"] = windowsSeconds / raw;
    // The same load as the soak run reports it: cores busy per live D1 window.
    state.counters["cores_per_window"] = windowsSeconds / seconds / streams;
    state.counters["p99_late_ms"] = lateness.P99();
    state.counters["drawn"] = static_cast<double>(lateness.Count()) / fed;
    state.counters["goal_cpu_ratio"] = 1.3;
    state.counters["goal_p99_ms"] = 40;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::VirtualDisplay display("1920x1080x24");
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  char name[] = "media_live_windows_bench";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  D1Clip();
  // {streams, seconds}: the 64 windows of the goal, and a light load for comparison.
  benchmark::RegisterBenchmark("LiveWindows/D1", &LiveWindows)
      ->Args({64, 10})
      ->Args({16, 10})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
