#include "SDK/Brisel/BriselTime.h"

namespace brisel {

GT_TIME ToGtTime(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  return GT_TIME{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int ToTimeT(const GT_TIME& t) {
  struct tm local {};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  return static_cast<int>(mktime(&local));
}

}  // namespace brisel
