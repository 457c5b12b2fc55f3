#pragma once
// The clock and the sleep of the bus threads, so tests move time by hand.
#include <atomic>
#include <cstdint>
#include <functional>

struct BusClock {
    std::function<int64_t()> now;                    // seconds since 1970
    std::function<void(unsigned long ms)> sleep;
    // SleepUnless cuts a sleep into slices of this length, each followed by a look at the stop
    // flag; 0 sleeps in one piece (tests' clocks, which may act on the length asked).
    unsigned long stopSliceMs = 0;

    // Sleeps `ms`, ending early once `stop` is set.
    void SleepUnless(unsigned long ms, const std::atomic<bool>& stop) const;
    // Sleeps `ms`, ending early once `done` answers true.
    void SleepUntil(unsigned long ms, const std::function<bool()>& done) const;

    static BusClock System();
};
