#pragma once
// The local time of the current frame: the packed time of the last key frame plus the frames
// that followed it at the key frame's rate.
#include <cstdint>

namespace playapi {

struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class FrameTime {
 public:
  void OnKeyFrame(uint32_t timeWord, int frameRate);
  void OnOtherFrame();
  void Clear();
  // False before the first key frame and for a time word that is no calendar time (some
  // producers put a raw timestamp there).
  bool Current(CalendarTime* out) const;

 private:
  bool known_ = false;
  uint32_t word_ = 0;
  int rate_ = 25;
  uint32_t framesSinceKey_ = 0;
};

// Adds seconds to a calendar time (no time zone involved).
CalendarTime AddSeconds(const CalendarTime& t, long seconds);

}  // namespace playapi
