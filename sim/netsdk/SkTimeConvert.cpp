#include "sim/netsdk/SkTimeConvert.h"

#include <ctime>

namespace sknet {

int64_t SkTimeToTimeT(const SK_TIME& t) {
  struct tm local {};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

SK_TIME SkTimeFromTimeT(int64_t when) {
  const time_t t = static_cast<time_t>(when);
  struct tm local {};
  localtime_r(&t, &local);
  return SK_TIME{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace sknet
