/*
 * Encodes picture loops in parallel and plays them through bare decoders as the reference load for
 * the live wall. EncodeLoops yields one loop per requested look; RunRaw gives every stream its own
 * decoding thread and hands each of them one encoded picture per tick from a single pacing thread.
 * Pictures travel as indices through a locked queue per stream, so a slow decoder builds up a
 * backlog and does not hold up the pace. After the settling time the streams note when each
 * picture is finished, and RunRaw returns those moments with the process CPU spent.
 */
#include "bench/live/RawStreams.h"

#include <libyuv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

#include "bench/live/WallConstants.h"
#include "bench/support/ProcessCpu.h"
#include "sim/devsim/media/Picture.h"
#include "tests/sim/support/H264Decoder.h"

namespace livewall {

using benchsupport::LateClock;
using benchsupport::ProcessCpuSeconds;

// The workers claim indices from one atomic counter, so each result slot is written by one thread
// and needs no lock. The vector has its full size from the start and never moves. One failed loop
// makes the whole result empty.
std::vector<Loop> EncodeLoops(const std::vector<LoopLook>& looks) {
  std::vector<Loop> loops(looks.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // hardware_concurrency() may return 0 when the number is unknown; at least one worker must run.
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < looks.size(); i = next++) {
        const LoopLook& l = looks[i];
        std::string error;
        loops[i] = devsim::EncodeLoop(devsim::ChannelLook(l.device, l.channel, false, l.width, l.height, l.fps),
                                      l.fps, &error);
      }
    });
  }
  for (auto& w : workers) w.join();
  // RunRaw takes the tick modulo the number of frames, so a loop without frames must not get
  // through.
  for (const Loop& loop : loops)
    if (!loop || loop->frames.empty()) return {};
  return loops;
}

std::vector<Loop> EncodeDeviceLoops() {
  std::vector<LoopLook> looks;
  for (int c = 0; c < kChannels; ++c) looks.push_back({kDeviceName, c, kWidth, kHeight, kRate});
  return EncodeLoops(looks);
}

namespace {

// One stream: a thread that decodes the queued pictures and, for a cell larger than zero, scales
// them and converts them to ARGB. It refers to the loop without copying it, so the loop must
// outlive the stream.
class RawStream {
 public:
  // The cell is rounded down to even sides, 159 to 158, because the chroma planes are half as wide
  // and half as high. With a cell of 0 x 0 the stream only decodes.
  RawStream(const devsim::VideoLoop& loop, int cellWidth, int cellHeight)
      : loop_(loop), cellWidth_(cellWidth & ~1), cellHeight_(cellHeight & ~1) {
    thread_ = std::thread([this] { Run(); });
  }
  // The worker leaves its loop only once the queue is empty, so the join waits until every picture
  // still queued is decoded.
  ~RawStream() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Feed(size_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(index);
    }
    wake_.notify_one();
  }
  void Measure(bool on) { measuring_ = on; }
  std::vector<LateClock::time_point> Moments() {
    std::lock_guard<std::mutex> lock(mutex_);
    return moments_;
  }

 private:
  void Run() {
    simtest::H264Decoder decoder;
    // Holds the three I420 planes one after another: 160 x 90 takes 14,400 bytes of luma and twice
    // 3,600 of chroma, 21,600 in all.
    std::vector<uint8_t> scaled(static_cast<size_t>(cellWidth_) * cellHeight_ * 3 / 2);
    std::vector<uint8_t> argb(static_cast<size_t>(cellWidth_) * cellHeight_ * 4);
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
        // The wait ended with nothing queued, which means done_ is set.
        if (queue_.empty()) break;
        index = queue_.front();
        queue_.pop_front();
      }
      const auto& bytes = loop_.frames[index].data;
      // Decoding runs without the lock, so Feed() is not held up by a slow picture.
      decoder.decode(bytes.data(), bytes.size(), [&](const AVFrame& frame) {
        if (cellWidth_ > 0 && cellHeight_ > 0) {
          uint8_t* sy = scaled.data();
          uint8_t* su = sy + static_cast<size_t>(cellWidth_) * cellHeight_;
          uint8_t* sv = su + static_cast<size_t>(cellWidth_ / 2) * (cellHeight_ / 2);
          libyuv::I420Scale(frame.data[0], frame.linesize[0], frame.data[1], frame.linesize[1], frame.data[2],
                            frame.linesize[2], frame.width, frame.height, sy, cellWidth_, su, cellWidth_ / 2, sv,
                            cellWidth_ / 2, cellWidth_, cellHeight_, libyuv::kFilterBilinear);
          libyuv::I420ToARGB(sy, cellWidth_, su, cellWidth_ / 2, sv, cellWidth_ / 2, argb.data(), cellWidth_ * 4,
                             cellWidth_, cellHeight_);
        }
        // The moment is taken after scaling and conversion, so their time counts towards the
        // lateness.
        if (measuring_) {
          const auto now = LateClock::now();
          std::lock_guard<std::mutex> lock(mutex_);
          moments_.push_back(now);
        }
      });
    }
  }

  const devsim::VideoLoop& loop_;
  const int cellWidth_;
  const int cellHeight_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<size_t> queue_;
  bool done_ = false;
  std::atomic<bool> measuring_{false};
  std::vector<LateClock::time_point> moments_;
  std::thread thread_;
};

}  // namespace

// Streams beyond the number of loops share them: with 64 loops, stream 64 plays loop 0 again. The
// CPU figure covers the whole process, including this pacing thread and whatever else runs in it.
RawFigures RunRaw(const std::vector<Loop>& loops, int streams, int settleSeconds, int seconds, int cellWidth,
                  int cellHeight) {
  std::vector<std::unique_ptr<RawStream>> raw;
  for (int s = 0; s < streams; ++s)
    raw.push_back(std::make_unique<RawStream>(*loops[static_cast<size_t>(s) % loops.size()], cellWidth, cellHeight));
  RawFigures figures;
  const auto start = LateClock::now();
  // At 25 pictures a second, 3 settling and 6 measured seconds give 75 settling ticks out of 225.
  const int settleTicks = settleSeconds * kRate;
  const int ticks = (settleSeconds + seconds) * kRate;
  double cpu0 = 0;
  for (int tick = 0; tick < ticks; ++tick) {
    // Each tick is due at a time counted from the start, so one late wake-up does not shift the
    // ticks after it.
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(tick * kPeriodMs * 1000)));
    if (tick == settleTicks) {
      for (auto& r : raw) r->Measure(true);
      cpu0 = ProcessCpuSeconds();
    }
    for (int s = 0; s < streams; ++s) {
      const devsim::VideoLoop& loop = *loops[static_cast<size_t>(s) % loops.size()];
      raw[static_cast<size_t>(s)]->Feed(static_cast<size_t>(tick) % loop.frames.size());
    }
  }
  // The last picture gets its full period before measuring stops. Pictures still queued then are
  // decoded later but leave no moment, so a stream that falls behind returns fewer moments.
  std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(ticks * kPeriodMs * 1000)));
  for (auto& r : raw) r->Measure(false);
  figures.cpuSeconds = ProcessCpuSeconds() - cpu0;
  for (auto& r : raw) figures.moments.push_back(r->Moments());
  return figures;
}

}  // namespace livewall
