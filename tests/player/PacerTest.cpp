/*
 * Checks when the next picture is due, from the frame rate and the speed level. The test passes in
 * all times itself, so nothing sleeps.
 */
#include "player/port/Pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using playapi::Pacer;

TEST(Pacer, IntervalFollowsRateAndSpeed) {
  struct Case {
    int rate;
    int level;
    microseconds interval;
  };
  // Each level up halves the interval and each level down doubles it: 40000 / 2^4 = 2500
  // microseconds at level 4.
  const Case cases[] = {
      {25, 0, microseconds(40000)}, {25, 1, microseconds(20000)}, {25, -1, microseconds(80000)},
      {25, 4, microseconds(2500)},  {10, 0, microseconds(100000)}, {0, 0, microseconds(40000)},
      {500, 0, microseconds(40000)},  // out of range: 25
  };
  for (const Case& c : cases) {
    Pacer p;
    p.SetRate(c.rate);
    p.SetSpeedLevel(c.level);
    EXPECT_EQ(duration_cast<microseconds>(p.Interval()), c.interval) << c.rate << " " << c.level;
  }
}

TEST(Pacer, DueTimesAdvanceByIntervalAndResyncWhenFarBehind) {
  Pacer p;
  p.SetRate(25);
  const Pacer::Clock::time_point t0{};
  // Restart makes the first picture due at once; each Shown then sets the next due time.
  p.Restart(t0);
  EXPECT_EQ(p.Due(), t0);
  p.Shown(t0 + milliseconds(5));  // shown a little late: the next stays on the grid
  EXPECT_EQ(p.Due(), t0 + milliseconds(40));
  p.Shown(t0 + milliseconds(41));
  EXPECT_EQ(p.Due(), t0 + milliseconds(80));
  p.Shown(t0 + seconds(3));  // stalled: restart from now
  EXPECT_EQ(p.Due(), t0 + seconds(3) + milliseconds(40));
}

}  // namespace
