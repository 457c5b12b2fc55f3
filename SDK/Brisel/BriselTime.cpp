/*
 * Converts between time_t and the library's calendar fields through the platform's local-time
 * helpers, narrowing to int on the way back.
 */
#include "SDK/Brisel/BriselTime.h"

#include "platform/LocalTime.h"

namespace brisel {

GT_TIME ToGtTime(time_t when) { return platform::ToLocalCalendar<GT_TIME>(when); }

int ToTimeT(const GT_TIME& t) { return static_cast<int>(platform::FromLocalCalendar(t)); }

}  // namespace brisel
