/*
 * Converts both ways through uint32_t, so -1 seconds counts as 4294967295, a time in 2106.
 */
#include "app/core/util/TimeConvert.h"

#include "platform/LocalTime.h"

void TimeToDateTime(BrokenDownTime& out, int64_t seconds)
{
    out = platform::ToLocalCalendar<BrokenDownTime>(int64_t(uint32_t(seconds)));
}

uint64_t DateTimeToTime(const BrokenDownTime& time)
{
    return uint64_t(uint32_t(platform::FromLocalCalendar(time)));
}
