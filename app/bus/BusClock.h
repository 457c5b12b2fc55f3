#pragma once
// The clock and the sleep of the bus threads, so tests move time by hand.
#include <cstdint>
#include <functional>

struct BusClock {
    std::function<int64_t()> now;                    // seconds since 1970
    std::function<void(unsigned long ms)> sleep;

    static BusClock System();
};
