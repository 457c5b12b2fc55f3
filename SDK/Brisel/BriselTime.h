#pragma once
// The library's date-times (local time) to and from time_t.
#include <ctime>

#include "sim/gtnetsdk/GtNetSdk.h"

namespace brisel {

GT_TIME ToGtTime(time_t when);
int ToTimeT(const GT_TIME& t);

}  // namespace brisel
