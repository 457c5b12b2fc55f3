// Filing the answers of one network search: 100 devices answering to each of the 15 protocols
// (1,500 records, ONVIF answers included), reported also as a ratio to copying the same records
// into a list in the same run: a list that keeps its room from round to round, as the least any
// store of the answers does.
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDevicesPerProtocol = 100;

std::vector<KD_SEARCH_DEVICE_INFO> Answers()
{
    std::vector<KD_SEARCH_DEVICE_INFO> answers;
    for (int protocol = protocol::kMinId; protocol <= protocol::kMaxId; ++protocol) {
        for (int device = 0; device < kDevicesPerProtocol; ++device) {
            KD_SEARCH_DEVICE_INFO answer{};
            answer.ProtocolId = protocol;
            // Every protocol's devices overlap half of the next protocol's addresses.
            std::snprintf(answer.IpAddress, sizeof answer.IpAddress, "192.168.%d.%d", protocol / 2,
                          device + (protocol % 2) * 50);
            answers.push_back(answer);
        }
    }
    return answers;
}

// Nanoseconds to copy every answer into a list emptied before each round; its room stays.
double CopyReferenceNs(const std::vector<KD_SEARCH_DEVICE_INFO>& answers)
{
    static const double ns = [&answers] {
        constexpr int kRounds = 2000;
        std::vector<KD_SEARCH_DEVICE_INFO> copy;
        const auto start = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            copy.clear();
            for (const auto& answer : answers)
                copy.push_back(answer);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
    }();
    return ns;
}

void BM_FileOneSearch(benchmark::State& state)
{
    const std::vector<KD_SEARCH_DEVICE_INFO> answers = Answers();
    const double referenceNs = CopyReferenceNs(answers);
    CDataCenter center;
    int64_t rounds = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        center.ClearSearchResults();
        for (const auto& answer : answers)
            center.AddSearchResult(answer);
        ++rounds;
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(rounds);
    state.counters["ns_per_search"] = ns;
    state.counters["x_list_copy"] = ns / referenceNs;
}
BENCHMARK(BM_FileOneSearch);

}  // namespace

BENCHMARK_MAIN();
