// Results through the command hub (router callback -> GUI inbox -> dispatch -> receiver), each
// reported as a ratio to copying one 572-byte record measured in the same run (both in process
// CPU time: the bench thread does all the work, and a busy machine's preemption does not count),
// and the latency of the dispatch thread when results arrive at 1,000 per second.

#include "app/bus/hub/CommandHub.h"
#include "app/core/AppContext.h"

#include "bench/support/ProcessCpu.h"
#include "bench/support/RecordCopyReference.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kResults = 10000;

// 10,000 notifications per iteration through a counting receiver. `batch` results are pushed
// by the callback before the dispatch loop takes them: 10,000 is one burst (the inbox holds 6 MB
// at its peak, so memory the inbox gives back between bursts costs page faults), 1 is the steady
// flow.
void RunCallbackToReceiver(benchmark::State& state, int batch)
{
    QTemporaryDir folder;
    CAppContext context(folder.path());
    CCommandHub hub(context);
    int64_t received = 0;
    hub.SetReceiver(hub::Receiver::RealPlayHandle, [&](const COMMAND_MSG&, const COMMAND_MSG*) { ++received; });
    MODULE_MSG msg{};
    msg.Kind = hub::kKindNotification;
    msg.Code = 1;
    const double start = benchsupport::ProcessCpuSeconds();
    for (auto _ : state) {
        for (int done = 0; done < kResults; done += batch) {
            for (int i = 0; i < batch; ++i)
                CCommandHub::OnLogicMessage(&msg, &hub);
            while (hub.DispatchOne()) {
            }
        }
    }
    const double ns = (benchsupport::ProcessCpuSeconds() - start) * 1e9 / double(received);
    state.counters["ns_per_result"] = ns;
    state.counters["x_record_copy"] = ns / benchsupport::RecordCopyCpuNs<COMMAND_MSG>();
    state.SetItemsProcessed(received);
}

void BM_CallbackToReceiverBurst(benchmark::State& state)
{
    RunCallbackToReceiver(state, kResults);
}
BENCHMARK(BM_CallbackToReceiverBurst)->Unit(benchmark::kMillisecond);

void BM_CallbackToReceiverSteady(benchmark::State& state)
{
    RunCallbackToReceiver(state, 1);
}
BENCHMARK(BM_CallbackToReceiverSteady)->Unit(benchmark::kMillisecond);

// Results pushed at 1,000 per second onto the running dispatch thread with its real 10 ms idle
// pause; the 99th percentile of push-to-receiver time.
void BM_DispatchLatencyAt1000PerSecond(benchmark::State& state)
{
    constexpr int kSamples = 1000;
    QTemporaryDir folder;
    CAppContext context(folder.path());
    std::vector<double> latencies;
    latencies.reserve(kSamples);
    for (auto _ : state) {
        CCommandHub hub(context);
        std::vector<Clock::time_point> sent(kSamples);
        std::vector<Clock::time_point> arrived(kSamples);
        std::atomic<int> count{0};
        hub.SetReceiver(hub::Receiver::RealPlayHandle, [&](const COMMAND_MSG& record, const COMMAND_MSG*) {
            arrived[size_t(record.Param1)] = Clock::now();
            ++count;
        });
        hub.StartDispatchThread();
        MODULE_MSG msg{};
        msg.Kind = hub::kKindNotification;
        msg.Code = 1;
        const auto begin = Clock::now();
        for (int i = 0; i < kSamples; ++i) {
            std::this_thread::sleep_until(begin + std::chrono::milliseconds(i));
            msg.Param1 = i;
            sent[size_t(i)] = Clock::now();
            CCommandHub::OnLogicMessage(&msg, &hub);
        }
        while (count.load() < kSamples)
            QThread::msleep(1);
        hub.StopDispatchThread();
        for (int i = 0; i < kSamples; ++i)
            latencies.push_back(std::chrono::duration<double, std::milli>(arrived[size_t(i)] - sent[size_t(i)]).count());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
}
BENCHMARK(BM_DispatchLatencyAt1000PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
