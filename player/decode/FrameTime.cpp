/*
 * Keeps the last key frame's packed time and a count of the frames since, and works out a calendar
 * time only when Current is asked. OnKeyFrame restarts the count, and Clear makes the time unknown
 * until the next key frame.
 */
#include "player/decode/FrameTime.h"

#include <ctime>

#include "SDK/include/StreamFrame.h"
#include "player/PlayerConstants.h"

namespace playapi {

void FrameTime::OnKeyFrame(uint32_t timeWord, int frameRate) {
  known_ = true;
  word_ = timeWord;
  // The range check also keeps the divisor in Current from being zero.
  rate_ = (frameRate >= 1 && frameRate <= kMaxFrameRate) ? frameRate : kDefaultFrameRate;
  framesSinceKey_ = 0;
}

void FrameTime::OnOtherFrame() {
  if (known_) ++framesSinceKey_;
}

void FrameTime::Clear() {
  known_ = false;
  framesSinceKey_ = 0;
}

bool FrameTime::Current(CalendarTime* out) const {
  if (!known_) return false;
  const kdframe::FrameTime t = kdframe::UnpackFrameTime(word_);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return false;
  }
  // Whole seconds only: 60 frames at rate 25 add 2.
  const CalendarTime key{t.year, t.month, t.day, t.hour, t.minute, t.second};
  *out = AddSeconds(key, static_cast<long>(framesSinceKey_ / static_cast<uint32_t>(rate_)));
  return true;
}

CalendarTime AddSeconds(const CalendarTime& t, long seconds) {
  struct tm fields {};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  // timegm and gmtime_r both work in UTC, so 23:59:59 plus 2 carries into 00:00:01 of the next day
  // without daylight-saving jumps.
  const time_t sum = timegm(&fields) + seconds;
  struct tm result {};
  gmtime_r(&sum, &result);
  return CalendarTime{result.tm_year + 1900, result.tm_mon + 1, result.tm_mday,
                      result.tm_hour,        result.tm_min,      result.tm_sec};
}

}  // namespace playapi
