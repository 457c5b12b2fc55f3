#pragma once
// Live D1 streams at 25 fps, fed at real time, run several ways in one process: through the
// whole live pipeline (framed H.264 into player ports, pictures through the frame registry into
// the X11 renderer of a native window each) and, as references, through bare libavcodec
// decoders, one thread per stream, that do nothing more or that scale and put each picture
// themselves. Each reports the CPU it took, the X server's beside the process's, and how late
// its pictures came against each stream's steady schedule.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/player/support/TestStream.h"

struct AVFrame;

namespace livebench {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 704;
constexpr int kHeight = 576;
constexpr int kRate = 25;

struct Clip {
  std::vector<playtest::EncodedFrame> frames;
  std::vector<std::vector<uint8_t>> framed;  // each frame with its header
};
Clip MakeClip(std::vector<playtest::EncodedFrame> frames);
// The loop devsim plays for channel 0 of a D1 device of that name: its encoder's settings and
// its picture, captions included; empty when the encoder is missing.
Clip DevsimClip(const std::string& device);

// Lateness of pictures against a steady 25 fps schedule per stream, once the streams have
// started (after their first kWarmUpSeconds: opening many windows at once sets up their
// decoders and renderers together, and the backlog of that start is reported apart): picture k
// is due k ticks after the start of the stream's typical (median) schedule; what a port holds
// back on purpose (its live buffer) shifts the whole schedule and does not count, a picture
// behind it does.
constexpr int kWarmUpSeconds = 2;
class Lateness {
 public:
  explicit Lateness(int streams) : shown_(static_cast<size_t>(streams)) {}
  // The first frames are fed now.
  void Started() { started_ = Clock::now(); }
  // A picture of `stream` handed on at `start` is done now.
  void Shown(int stream, Clock::time_point start);
  double P99();
  size_t Count();
  // The given percentile of the time from hand-over to done.
  double StepMs(int percent);
  // The slowest stream's time from the first feed to its first picture.
  double FirstPictureMs();

 private:
  std::mutex mutex_;
  Clock::time_point started_;
  std::vector<std::vector<Clock::time_point>> shown_;
  std::vector<double> stepMs_;
};

struct Result {
  double cpuSeconds = 0;        // process CPU while the streams ran
  double serverCpuSeconds = 0;  // the X server's CPU over the same time
  double p99LateMs = 0;
  double shown = 0;       // share of fed frames shown
  double stepP50Ms = 0;   // windows: drawing one picture; reference: decoding one
  double stepP99Ms = 0;
  double firstPictureMs = 0;  // the slowest stream's start
};

// Where window `stream` of `streams` lies on the screen: the live page's 8 x 8 grid, finer for
// more windows.
struct CellRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
CellRect WindowCell(int stream, int streams);

// What a reference does with each decoded picture of its stream, on the stream's thread; a
// picture it could not show does not count.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  virtual bool Show(const AVFrame& frame) = 0;
};
// Made on the stream's thread before its first picture; null: the picture is only decoded.
using SinkMaker = std::function<std::unique_ptr<PictureSink>(int stream)>;

// Per stream a thread with a bare decoder, handed its packets at the pace, its pictures to the
// stream's sink.
Result RunDecoders(const Clip& clip, int streams, int seconds, const SinkMaker& sinks);
// The reference: decoding only.
Result RunRawDecoders(const Clip& clip, int streams, int seconds);
// The pipeline, into native windows laid out in a grid on the screen (a QApplication on an X
// display must exist).
Result RunWindows(const Clip& clip, int streams, int seconds);

// The main of a live benchmark: an X server of its own (1920x1080), a QApplication on it,
// `setUp` (clips, registrations), then the benchmarks; 1 when no server could be started.
int RunOnOwnDisplay(int argc, char** argv, const char* name, const std::function<void()>& setUp);
// That server's process (-1 before it started), for its CPU and for pinning it with the process.
pid_t ServerPid();

}  // namespace livebench
