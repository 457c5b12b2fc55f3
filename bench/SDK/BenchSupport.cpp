/*
 * Counts heap allocations by replacing the global operator new, and times plain copies as a
 * yardstick. Benchmarks read the count before and after their work and use the difference.
 */
#include "bench/SDK/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which would look like a failure, so a zero size asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

uint64_t AllocationCount() { return g_allocations.load(); }

double MemcpySeconds(const std::vector<std::vector<uint8_t>>& blocks, int rounds) {
  size_t largest = 0;
  for (const auto& b : blocks) largest = std::max(largest, b.size());
  // Sized for the largest block before the clock starts, so no allocation is timed.
  std::vector<uint8_t> dst(largest);
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const auto& b : blocks) {
      std::memcpy(dst.data(), b.data(), b.size());
      benchmark::DoNotOptimize(dst.data());
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
