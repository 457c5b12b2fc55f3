#pragma once
// The clock and the sleep of the store threads (log purge), so tests move time by hand.
#include <atomic>
#include <cstdint>
#include <functional>

namespace store {

struct StoreClock {
    std::function<int64_t()> now;                    // seconds since 1970
    std::function<void(unsigned long ms)> sleep;
    // SleepUnless cuts a sleep into slices of this length, each followed by a look at the stop
    // flag; 0 sleeps in one piece (tests' clocks).
    unsigned long stopSliceMs = 0;

    // Sleeps `ms`, ending early once `stop` is set.
    void SleepUnless(unsigned long ms, const std::atomic<bool>& stop) const;

    static StoreClock System();
};

}  // namespace store
