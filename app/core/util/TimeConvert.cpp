#include "app/core/util/TimeConvert.h"

#include <ctime>

void TimeToDateTime(BrokenDownTime& out, int64_t seconds)
{
    const time_t t = time_t(uint32_t(seconds));
    struct tm local {};
    localtime_r(&t, &local);
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
}

uint64_t DateTimeToTime(const BrokenDownTime& time)
{
    struct tm local {};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    return uint64_t(uint32_t(mktime(&local)));
}
