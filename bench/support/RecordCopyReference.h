#pragma once
// The reference the bus and hub benchmarks divide by: nanoseconds to copy one fixed-size record,
// measured once per run and per record type, in wall time or in process CPU time (the latter for
// benchmarks that time themselves in CPU time, so the load of a shared machine hits both alike).
#include "bench/support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace benchsupport {

// Nanoseconds per copy of `Record`, with `seconds` reading the clock in seconds.
template <typename Record, typename Seconds>
double TimeRecordCopies(Seconds seconds)
{
    constexpr int kCopies = 2000000;
    Record from{};
    Record to{};
    const double start = seconds();
    for (int i = 0; i < kCopies; ++i) {
        from.Seq = i;
        benchmark::DoNotOptimize(&from);
        std::memcpy(&to, &from, sizeof(to));
        benchmark::DoNotOptimize(&to);
        benchmark::ClobberMemory();
    }
    return (seconds() - start) * 1e9 / kCopies;
}

template <typename Record>
double RecordCopyNs()
{
    static const double ns = TimeRecordCopies<Record>([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    return ns;
}

template <typename Record>
double RecordCopyCpuNs()
{
    static const double ns = TimeRecordCopies<Record>(&ProcessCpuSeconds);
    return ns;
}

}  // namespace benchsupport
