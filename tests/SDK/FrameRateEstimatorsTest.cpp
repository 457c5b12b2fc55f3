/*
 * Checks two ways of deriving a frame rate from timestamps, both starting at 25. One counts the
 * stamps in a window of at least 5 seconds of milliseconds; the other averages over ten or more
 * intervals of a 90 kHz clock. The cases feed stamps through Add and compare Rate, with values
 * chosen at the edges where a window closes, restarts or rounds.
 */
#include "SDK/include/FrameRateEstimators.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kdframe::MillisecondRateEstimator;
using kdframe::NinetyKilohertzRateEstimator;

TEST(FrameRateEstimatorsTest, MillisecondWindows) {
  struct Case {
    const char* name;
    std::vector<uint64_t> stamps;
    int rateAfter;
  };
  auto every = [](uint64_t start, uint64_t step, int n) {
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(start + step * static_cast<uint64_t>(i));
    return out;
  };
  // The stamps end at 5000, which closes a window at 25. After the jump, ten stamps 100 ms apart
  // cover about a second, too little to close another, so 25 has to be the rate kept.
  std::vector<uint64_t> jump = every(0, 40, 126);
  jump.push_back(jump.back() + 60000);  // restarts the window, keeps 25
  for (uint64_t t : every(jump.back() + 40, 100, 10)) jump.push_back(t);
  std::vector<uint64_t> backwards = every(100000, 40, 50);
  backwards.push_back(1000);  // a step back restarts the window too
  // These stamps run from 1040 to 6040, so 5 seconds pass after the step back and the rate moves
  // on to 50.
  for (uint64_t t : every(1040, 20, 251)) backwards.push_back(t);
  const Case cases[] = {
      {"40 ms for 4.96 s: window still open", every(0, 40, 125), 25},
      {"40 ms for 5 s: 126 units give 25", every(0, 40, 126), 25},
      {"100 ms for 5 s: 51 units give 10", every(0, 100, 51), 10},
      {"timestamps since 1970 keep their windows", every(1700000000000ull, 100, 51), 10},
      {"jump above 50 s", jump, 25},
      {"backwards then 20 ms: 251 units give 50", backwards, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MillisecondRateEstimator e;
    for (uint64_t t : c.stamps) e.Add(t);
    EXPECT_EQ(e.Rate(), c.rateAfter);
  }
  // The rate changes exactly when the window closes.
  MillisecondRateEstimator e;
  // Stamps 0 to 4800 leave the window open. The one at 5000 closes it and is counted too: 26 / 5 =
  // 5.2, cut to 5.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(e.Add(static_cast<uint64_t>(i) * 200), 25) << i;
  EXPECT_EQ(e.Add(25 * 200), 5);  // 26 units in the window that just closed
}

TEST(FrameRateEstimatorsTest, NinetyKilohertzIntervals) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t step;
    int frames;
    int rateAfter;
  };
  const Case cases[] = {
      {"3600 ticks: 25 after the eleventh frame", 1000, 3600, 11, 25},
      {"3600 ticks: ten frames change nothing", 1000, 14400, 10, 25},
      {"1000 ticks would give 90: unchanged", 1000, 1000, 11, 25},
      {"7200 ticks: 12.5 rounds up to 13", 1000, 7200, 11, 13},
      {"7201 ticks: 12.498 rounds down", 1000, 7201, 11, 12},
      {"6000 ticks twice over: 15", 0xFFFF0000u, 6000, 21, 15},
      {"90000 ticks: 1", 1, 90000, 11, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NinetyKilohertzRateEstimator e;
    // Unsigned arithmetic lets the stamp wrap. From 0xFFFF0000 in steps of 6000 it passes zero
    // between i = 10 and i = 11, and the rate must still be 15.
    for (int i = 0; i < c.frames; ++i) e.Add(c.start + c.step * static_cast<uint32_t>(i));
    EXPECT_EQ(e.Rate(), c.rateAfter);
  }
  // A zero or repeated timestamp at the tenth interval waits for the next frame.
  NinetyKilohertzRateEstimator e;
  // Ten frames make nine intervals, so the next frame is the one that would complete the
  // measurement.
  for (int i = 0; i < 10; ++i) e.Add(100 + 3600 * static_cast<uint32_t>(i));
  EXPECT_EQ(e.Add(0), 25);
  // The waiting frame still counts: 11 intervals over 36000 ticks give 27.5, rounded up.
  EXPECT_EQ(e.Add(100 + 3600 * 10), 28);
}

}  // namespace
