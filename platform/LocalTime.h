#pragma once
// Seconds since 1970 to and from a local calendar time held in any record with the int fields
// year, month (1-12), day, hour, minute and second, as the device libraries' time records are.
#include <cstdint>
#include <ctime>

namespace platform {

template <typename CalendarTime>
CalendarTime ToLocalCalendar(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    CalendarTime out{};
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return out;
}

template <typename CalendarTime>
int64_t FromLocalCalendar(const CalendarTime& time)
{
    struct tm local {};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

}  // namespace platform
