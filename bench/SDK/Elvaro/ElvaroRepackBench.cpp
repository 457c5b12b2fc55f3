// What the YOKO adapter's re-packing costs: one stream object turning a second of 1080p frame
// records (a key frame and 24 others) into framed two-call deliveries, against memcpy of the
// same bytes in the same run, and heap allocations per delivered frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SDK/Elvaro/ElvaroStream.h"
#include "bench/SDK/BenchSupport.h"

namespace {

int NoOp(int, int, const void* buffer, int length, void*) {
  benchmark::DoNotOptimize(buffer);
  return length;
}

void BM_Repack(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> second(25);
  second[0].assign(100 * 1024, 0x65);
  for (size_t i = 1; i < second.size(); ++i) second[i].assign(15 * 1024, 0x41);
  size_t bytes = 0;
  for (const auto& f : second) bytes += f.size();
  YNC_FRAME_RECORD record{};
  record.width = 1920;
  record.height = 1080;
  record.year = 2026;
  record.month = 12;
  record.day = 17;
  CElvaroStream stream(1, &NoOp, nullptr);
  uint32_t ticks = 0;
  const uint64_t allocationsBefore = AllocationCount();
  int rounds = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (size_t i = 0; i < second.size(); ++i) {
      record.data = second[i].data();
      record.length = static_cast<int32_t>(second[i].size());
      record.keyFrame = i == 0 ? 1 : 0;
      record.timestamp = ticks += 3600;
      stream.OnVideoFrame(record);
    }
    ++rounds;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double reference = MemcpySeconds(second, rounds);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * rounds);
  state.counters["frames_per_s"] = benchmark::Counter(25.0 * rounds / seconds);
  state.counters["vs_memcpy"] = seconds / reference;
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / (25.0 * static_cast<double>(rounds));
}
BENCHMARK(BM_Repack)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
