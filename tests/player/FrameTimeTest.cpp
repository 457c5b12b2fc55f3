/*
 * Checks the clock that dates the current picture: a key frame sets a packed calendar time and a
 * rate, and each other frame after it moves the time on by one frame. There is no time before the
 * first usable key frame or after Clear.
 */
#include "player/decode/FrameTime.h"

#include <gtest/gtest.h>

#include "SDK/include/StreamFrame.h"

namespace {

using playapi::CalendarTime;

// The tests write EXPECT_TRUE(a == b) because gtest's own templates would not find an operator in
// this unnamed namespace.
bool operator==(const CalendarTime& a, const CalendarTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(FrameTime, KeyFrameTimePlusFramesAtItsRate) {
  struct Case {
    int rate;
    int framesAfterKey;
    CalendarTime expected;
  };
  // Only whole seconds count: 24 frames at 25 add 0, 25 add 1, and 1125 add 45, which takes
  // 08:30:15 to 08:31:00.
  const Case cases[] = {
      {25, 0, {2013, 5, 17, 8, 30, 15}},
      {25, 24, {2013, 5, 17, 8, 30, 15}},
      {25, 25, {2013, 5, 17, 8, 30, 16}},
      {10, 50, {2013, 5, 17, 8, 30, 20}},
      {0, 50, {2013, 5, 17, 8, 30, 17}},     // no rate in the header: 25
      {25, 25 * 45, {2013, 5, 17, 8, 31, 0}},  // minute rolls over
  };
  for (const Case& c : cases) {
    playapi::FrameTime t;
    t.OnKeyFrame(0x3562878F, c.rate);  // 2013-05-17 08:30:15
    for (int i = 0; i < c.framesAfterKey; ++i) t.OnOtherFrame();
    CalendarTime now;
    ASSERT_TRUE(t.Current(&now));
    EXPECT_TRUE(now == c.expected) << c.rate << " " << c.framesAfterKey << ": " << now.minute << ":" << now.second;
  }
}

TEST(FrameTime, UnknownOrNonCalendarTimeIsRefused) {
  playapi::FrameTime t;
  CalendarTime now;
  EXPECT_FALSE(t.Current(&now));
  t.OnOtherFrame();
  EXPECT_FALSE(t.Current(&now));
  // A producer's raw millisecond timestamp: month 15 is no calendar time.
  t.OnKeyFrame(0x03C00000 | 0x3F, 25);
  EXPECT_FALSE(t.Current(&now));
  // A usable key frame after a refused one makes the time known again.
  t.OnKeyFrame(0x3562878F, 25);
  EXPECT_TRUE(t.Current(&now));
  t.Clear();
  EXPECT_FALSE(t.Current(&now));
}

TEST(FrameTime, AddSecondsCrossesMonthAndYear) {
  const CalendarTime end = playapi::AddSeconds({2023, 12, 31, 23, 59, 59}, 2);
  EXPECT_TRUE(end == (CalendarTime{2024, 1, 1, 0, 0, 1}));
}

}  // namespace
