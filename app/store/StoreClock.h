#pragma once
// The clock and the sleep of the store threads (log purge), so tests move time by hand.
#include <cstdint>
#include <functional>

namespace store {

struct StoreClock {
    std::function<int64_t()> now;                    // seconds since 1970
    std::function<void(unsigned long ms)> sleep;

    static StoreClock System();
};

}  // namespace store
