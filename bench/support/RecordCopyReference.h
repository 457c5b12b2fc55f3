#pragma once
// The reference the bus and hub benchmarks divide by: nanoseconds to copy one fixed-size record,
// measured once per run and per record type.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace benchsupport {

template <typename Record>
double RecordCopyNs()
{
    static const double ns = [] {
        constexpr int kCopies = 2000000;
        Record from{};
        Record to{};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) {
            from.Seq = i;
            benchmark::DoNotOptimize(&from);
            std::memcpy(&to, &from, sizeof(to));
            benchmark::DoNotOptimize(&to);
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
               kCopies;
    }();
    return ns;
}

}  // namespace benchsupport
