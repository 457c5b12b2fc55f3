#pragma once
// Broken-down local time and seconds since 1970-01-01 00:00 UTC.
#include <cstdint>

struct BrokenDownTime {
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;    // 1-31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// Only the low 32 bits of `seconds` count, as an unsigned number.
void TimeToDateTime(BrokenDownTime& out, int64_t seconds);
// Seconds of a local date and time, as an unsigned 32-bit number widened to 64 bits.
uint64_t DateTimeToTime(const BrokenDownTime& time);
