#pragma once
// When the next picture of a played file or remote playback is due: one frame interval after
// the last at the frame rate, shortened or stretched by the speed (2^level). Pure arithmetic on
// the times it is given, so tests drive it without waiting.
#include <chrono>

namespace playapi {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  void SetRate(int framesPerSecond);
  void SetSpeedLevel(int level);
  int SpeedLevel() const { return level_; }
  // The next picture is due at `now` (start, resume, seek, step).
  void Restart(Clock::time_point now);
  Clock::time_point Due() const { return due_; }
  // A picture was shown at `now`; the following one is due an interval after the previous
  // due time, or an interval after now when showing has fallen more than a second behind.
  void Shown(Clock::time_point now);
  Clock::duration Interval() const;

 private:
  int rate_ = 25;
  int level_ = 0;
  Clock::time_point due_{};
};

}  // namespace playapi
