/*
 * Feeds a clip at a fixed pace to many streams and measures CPU time, lateness and the share of
 * pictures shown, either through bare decoder threads or through the program's player and native
 * windows. Both runs share Pace, which hands on frames from the calling thread, and a Lateness
 * object, to which each stream reports its pictures under a lock. CPU marks are taken just before
 * and just after the pacing, and Finish turns the differences into a Result. RunOnOwnDisplay must
 * surround the runs that need windows and the X server's CPU figure.
 */
#include "bench/media/LivePipeline.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "app/media/NewPlayer.h"
#include "app/media/WindowEntry.h"
#include "bench/support/Lateness.h"
#include "bench/support/ProcessCpu.h"
#include "player/PlayerConstants.h"
#include "player/port/HeldPicture.h"
#include "player/port/Port.h"
#include "sim/devsim/media/VideoLoop.h"
#include "tests/support/VirtualDisplay.h"

namespace livebench {

namespace {

using benchsupport::ProcessCpuSeconds;
constexpr auto kTick = std::chrono::milliseconds(1000 / kRate);
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Set only while RunOnOwnDisplay runs, and -1 otherwise.
pid_t g_serverPid = -1;

// The process's CPU and the X server's, read together.
struct CpuMark {
  // The initialisers read the counters, so declaring a CpuMark is the act of measuring and its
  // place in the code matters.
  double process = ProcessCpuSeconds();
  double server = benchsupport::ProcessCpuSecondsOf(g_serverPid);
};

// Feeds every stream one frame a tick for `seconds`; `feed` hands frame i of stream s on.
template <typename Feed>
void Pace(const Clip& clip, int streams, int seconds, Feed feed) {
  // Deadlines are counted from the start and not from the previous tick, so delays do not add up;
  // after a slow tick the following ones come at once until the pace is caught up. The clip needs
  // at least one frame, as its size is the divisor that makes it repeat.
  const auto start = Clock::now();
  const int ticks = seconds * kRate;
  for (int tick = 0; tick < ticks; ++tick) {
    std::this_thread::sleep_until(start + tick * kTick);
    for (int s = 0; s < streams; ++s) feed(s, tick % static_cast<int>(clip.frames.size()));
    // The calling thread is also the GUI thread, so without this the windows would get no events
    // while frames are fed.
    QCoreApplication::processEvents();
  }
}

// One window: a native widget, its registry entry and the port drawing into it.
struct Window {
  std::unique_ptr<QWidget> widget;
  media::WindowEntry* entry = nullptr;
  std::unique_ptr<playapi::Port> port;
  Lateness* lateness = nullptr;
  int stream = 0;

  static void Display(int, char* frame, int, int width, int height, int, int, void* user) {
    auto* self = static_cast<Window*>(user);
    NewPlayer* player = NewPlayer::GetInstance();
    // Taken before the picture is held, so the step time covers the hold as well as the hand-over
    // to the player.
    const auto start = Clock::now();
    // As a decode channel does: the picture held as the player lends it.
    const media::HeldFrame held =
        media::HoldFrame(reinterpret_cast<const unsigned char*>(frame), width, height,
                         {&playapi::HoldShownPicture, &playapi::ReleaseHeldPicture});
    player->SetFrameSize(self->entry, width, height);
    player->InputFrame(self->entry, held);
    self->lateness->Shown(self->stream, start);
  }
};

// shown is the number of pictures divided by the number of frames fed, so 1 means one picture for
// each frame.
Result Finish(Lateness& lateness, const CpuMark& start, const CpuMark& end, int streams, int seconds) {
  Result r;
  r.cpuSeconds = end.process - start.process;
  r.serverCpuSeconds = end.server - start.server;
  r.p99LateMs = lateness.P99();
  r.shown = static_cast<double>(lateness.Count()) / (static_cast<double>(streams) * seconds * kRate);
  r.stepP50Ms = lateness.StepMs(50);
  r.stepP99Ms = lateness.StepMs(99);
  r.firstPictureMs = lateness.FirstPictureMs();
  return r;
}

}  // namespace

Clip MakeClip(std::vector<playtest::EncodedFrame> frames) {
  Clip c;
  c.frames = std::move(frames);
  const uint32_t time = playtest::TimeWord(2024, 1, 1, 0, 0, 0);
  // Reads c.frames because the parameter has been moved from. framed keeps the same order, so one
  // index serves both lists.
  for (const auto& f : c.frames) c.framed.push_back(playtest::Framed(f, kWidth, kHeight, kRate, time));
  return c;
}

// The clip is empty when the loop could not be encoded.
Clip DevsimClip(const std::string& device) {
  std::string error;
  const auto loop =
      devsim::EncodeLoop(devsim::ChannelLook(device, 0, false, kWidth, kHeight, kRate), kRate, &error);
  std::vector<playtest::EncodedFrame> frames;
  if (loop) {
    for (const devsim::EncodedFrame& f : loop->frames) frames.push_back({f.data, f.key});
  }
  return MakeClip(std::move(frames));
}

// At least 8 columns, more when the streams need a squarer grid. 16 streams give 8 columns of 240
// and 2 rows of 130, so stream 9 lies at 240, 130 and measures 236 by 126 after the gap of 4. 100
// streams give 10 columns of 192 and 10 rows of 108.
CellRect WindowCell(int stream, int streams) {
  const int columns = std::max(8, static_cast<int>(std::ceil(std::sqrt(streams))));
  const int rows = (streams + columns - 1) / columns;
  const int cellWidth = kScreenWidth / columns;
  const int cellHeight = std::min(130, kScreenHeight / std::max(rows, 1));
  return {(stream % columns) * cellWidth, (stream / columns) * cellHeight, cellWidth - 4, cellHeight - 4};
}

void Lateness::Shown(int stream, Clock::time_point start) {
  // Read before the lock is taken, so waiting for other streams does not count as lateness.
  const auto now = Clock::now();
  std::lock_guard<std::mutex> lock(mutex_);
  shown_[static_cast<size_t>(stream)].push_back(now);
  stepMs_.push_back(std::chrono::duration<double, std::milli>(now - start).count());
}

double Lateness::P99() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<double> late;
  const double tickMs = std::chrono::duration<double, std::milli>(kTick).count();
  const size_t warmUp = static_cast<size_t>(kWarmUpSeconds) * kRate;
  for (const auto& times : shown_) {
    // A stream needs more than one second of pictures beyond the warm-up to count; shorter ones
    // add nothing to the pooled values.
    if (times.size() <= warmUp + kRate) continue;
    benchsupport::AddLateness(times, tickMs, warmUp, &late);
  }
  return benchsupport::Percentile(late, 0.99);
}

size_t Lateness::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const auto& times : shown_) n += times.size();
  return n;
}

// The slowest stream decides. A stream without a picture is left out, so the shown share has to be
// read beside this figure.
double Lateness::FirstPictureMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  double slowest = 0;
  for (const auto& times : shown_) {
    if (!times.empty())
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(times.front() - started_).count());
  }
  return slowest;
}

double Lateness::StepMs(int percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stepMs_.empty()) return 0;
  std::vector<double> sorted = stepMs_;
  std::sort(sorted.begin(), sorted.end());
  // With 200 steps, 50 picks index 100 and 99 picks index 198; the minimum keeps 100 percent
  // inside the list.
  return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(percent) / 100)];
}

Result RunDecoders(const Clip& clip, int streams, int seconds, const SinkMaker& sinks) {
  struct Stream {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<int, Clock::time_point>> queue;
    bool done = false;
  };
  Lateness lateness(streams);
  // Held by pointer because a mutex cannot be moved and the threads keep the addresses. The queues
  // must outlive the threads, which are joined before the return.
  std::vector<std::unique_ptr<Stream>> queues;
  for (int s = 0; s < streams; ++s) queues.push_back(std::make_unique<Stream>());
  std::vector<std::thread> threads;
  for (int s = 0; s < streams; ++s) {
    threads.emplace_back([&clip, &lateness, &sinks, s, stream = queues[static_cast<size_t>(s)].get()] {
      const std::unique_ptr<PictureSink> sink = sinks ? sinks(s) : nullptr;
      const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
      AVCodecContext* ctx = avcodec_alloc_context3(codec);
      ctx->thread_count = 1;
      avcodec_open2(ctx, codec, nullptr);
      AVFrame* frame = av_frame_alloc();
      AVPacket* packet = av_packet_alloc();
      for (;;) {
        std::pair<int, Clock::time_point> item;
        {
          // Woken like a port's thread, so the reference pays no polling of its own.
          std::unique_lock<std::mutex> lock(stream->mutex);
          stream->ready.wait(lock, [stream] { return !stream->queue.empty() || stream->done; });
          // done ends the thread only once its queue is empty, so frames already handed over are
          // still decoded.
          if (stream->queue.empty()) break;
          item = stream->queue.front();
          stream->queue.pop_front();
        }
        const auto& bytes = clip.frames[static_cast<size_t>(item.first)].bytes;
        // The packet gets its own buffer with the padding libavcodec requires after the data; the
        // clip itself is shared by all threads and only read.
        av_new_packet(packet, static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), packet->data);
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        // One packet may yield no picture or several, and each is timed from the hand-over of the
        // packet just sent.
        while (avcodec_receive_frame(ctx, frame) >= 0) {
          if (!sink || sink->Show(*frame)) lateness.Shown(s, item.second);
        }
      }
      av_packet_free(&packet);
      av_frame_free(&frame);
      avcodec_free_context(&ctx);
    });
  }
  const CpuMark start;
  lateness.Started();
  Pace(clip, streams, seconds, [&](int s, int i) {
    Stream& q = *queues[static_cast<size_t>(s)];
    std::lock_guard<std::mutex> lock(q.mutex);
    // Stamped by the pacing thread, so the step time includes the wait in the queue.
    q.queue.emplace_back(i, Clock::now());
    q.ready.notify_one();
  });
  // Taken as soon as the last frame is queued, so the CPU spent on emptying the queues afterwards
  // is not in the figure.
  const CpuMark end;
  for (auto& q : queues) {
    std::lock_guard<std::mutex> lock(q->mutex);
    // Set under the lock so that a thread between testing its condition and going to sleep cannot
    // miss the wake-up.
    q->done = true;
    q->ready.notify_one();
  }
  for (auto& t : threads) t.join();
  return Finish(lateness, start, end, streams, seconds);
}

// The empty maker gives each thread a null sink, and a picture then counts as shown once it is
// decoded.
Result RunRawDecoders(const Clip& clip, int streams, int seconds) { return RunDecoders(clip, streams, seconds, {}); }

// The lateness object is declared before the windows because their callbacks hold a pointer to it.
// Each entry is registered and playing before its port starts, since pictures go straight to that
// entry.
Result RunWindows(const Clip& clip, int streams, int seconds) {
  Lateness lateness(streams);
  std::vector<std::unique_ptr<Window>> windows;
  NewPlayer* player = NewPlayer::GetInstance();
  for (int s = 0; s < streams; ++s) {
    auto w = std::make_unique<Window>();
    w->widget = std::make_unique<QWidget>();
    w->widget->setAttribute(Qt::WA_NativeWindow);
    const CellRect cell = WindowCell(s, streams);
    w->widget->setGeometry(cell.x, cell.y, cell.width, cell.height);
    w->widget->show();
    w->entry = media::NewWindowEntry(w->widget.get());
    w->lateness = &lateness;
    w->stream = s;
    player->AddWindow(w->entry);
    player->PlayWindow(w->entry);
    w->port = std::make_unique<playapi::Port>(s);
    w->port->OpenStream(7680000, playapi::kModeLive, &Window::Display, w.get());
    // No window for the port: as in the program, the registry's renderer alone draws.
    w->port->Start(0);
    windows.push_back(std::move(w));
  }
  QCoreApplication::processEvents();

  const CpuMark start;
  lateness.Started();
  Pace(clip, streams, seconds, [&](int s, int i) {
    const auto& bytes = clip.framed[static_cast<size_t>(i)];
    windows[static_cast<size_t>(s)]->port->Input(bytes.data(), bytes.size());
  });
  const CpuMark end;

  for (auto& w : windows) {
    // The port goes before its entry, because its callback uses the entry and the Window. Events
    // are then processed before the entries are released, and the widgets are destroyed last.
    w->port.reset();
    player->RemoveWindow(w->entry);
  }
  QCoreApplication::processEvents();
  for (auto& w : windows) media::ReleaseWindowEntry(w->entry);
  windows.clear();
  QCoreApplication::processEvents();
  return Finish(lateness, start, end, streams, seconds);
}

int RunOnOwnDisplay(int argc, char** argv, const char* name, const std::function<void()>& setUp) {
  testsupport::VirtualDisplay display("1920x1080x24");
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  g_serverPid = display.pid();
  // Both variables must be set before QApplication is made, as it picks its platform and connects
  // to the display while being constructed.
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // QApplication keeps references to these, so they are declared before it and outlive it; the
  // real arguments are left for the benchmark library.
  int qtArgc = 1;
  std::string program = name;
  char* qtArgv[] = {program.data(), nullptr};
  QApplication app(qtArgc, qtArgv);
  setUp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_serverPid = -1;
  return 0;
}

pid_t ServerPid() { return g_serverPid; }

}  // namespace livebench
