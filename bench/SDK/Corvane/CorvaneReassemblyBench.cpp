// What the KLW adapter's re-assembly costs: one stream object turning a second of 1080p units
// (SPS, PPS, IDR, 24 slices) into framed frames, against memcpy of the same bytes in the same
// run, and heap allocations per delivered frame once the output buffer has grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SDK/Corvane/CorvaneStream.h"
#include "bench/SDK/BenchSupport.h"

namespace {

std::vector<uint8_t> Unit(uint8_t type, size_t body) {
  std::vector<uint8_t> u = {0, 0, 0, 1, type};
  u.resize(5 + body, 0x5A);
  return u;
}

int NoOp(int, int, const void* buffer, int length, void*) {
  benchmark::DoNotOptimize(buffer);
  return length;
}

void BM_Reassemble(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> gop = {Unit(0x67, 20), Unit(0x68, 5), Unit(0x65, 100 * 1024)};
  for (int i = 0; i < 24; ++i) gop.push_back(Unit(0x61, 15 * 1024));
  size_t gopBytes = 0;
  for (const auto& u : gop) gopBytes += u.size();
  CCorvaneStream stream(1, 1, &NoOp, nullptr);
  uint64_t time = 1700000000000ull;
  for (const auto& u : gop) stream.OnChunk(u.data(), static_cast<int>(u.size()), 1920, 1080, time += 40);
  const uint64_t allocationsBefore = AllocationCount();
  int rounds = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const auto& u : gop) stream.OnChunk(u.data(), static_cast<int>(u.size()), 1920, 1080, time += 40);
    ++rounds;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double reference = MemcpySeconds(gop, rounds);
  state.SetBytesProcessed(static_cast<int64_t>(gopBytes) * rounds);
  state.counters["frames_per_s"] = benchmark::Counter(25.0 * rounds / seconds);
  state.counters["vs_memcpy"] = seconds / reference;
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / (25.0 * static_cast<double>(rounds));
}
BENCHMARK(BM_Reassemble)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
