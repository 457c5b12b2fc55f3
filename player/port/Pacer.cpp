/*
 * Keeps the time at which the next picture is due, from the frame rate and a speed level.
 */
#include "player/port/Pacer.h"

#include "player/PlayerConstants.h"

namespace playapi {

void Pacer::SetRate(int framesPerSecond) {
  rate_ = (framesPerSecond >= 1 && framesPerSecond <= kMaxFrameRate) ? framesPerSecond : kDefaultFrameRate;
}

void Pacer::SetSpeedLevel(int level) { level_ = level; }

void Pacer::Restart(Clock::time_point now) { due_ = now; }

Pacer::Clock::duration Pacer::Interval() const {
  using std::chrono::microseconds;
  // At 25 frames per second this is 40000 us; level 1 halves it to 20000, level -1 doubles it to
  // 80000.
  const long long normal = 1000000LL / rate_;
  const long long us = level_ >= 0 ? normal >> level_ : normal << -level_;
  return std::chrono::duration_cast<Clock::duration>(microseconds(us));
}

void Pacer::Shown(Clock::time_point now) {
  due_ += Interval();
  if (now - due_ > std::chrono::seconds(1)) due_ = now + Interval();
}

}  // namespace playapi
