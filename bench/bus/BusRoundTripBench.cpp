// Round trips of a request through the bus, each reported also as a ratio to copying one
// MODULE_MSG (the bus copies a record by value at every hop), measured in the same run.

#include "app/bus/BusConstants.h"
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"

#include "bench/support/RecordCopyReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

void ReportRatio(benchmark::State& state, Clock::duration spent, int64_t trips)
{
    const double ns = std::chrono::duration<double, std::nano>(spent).count() / double(trips);
    state.counters["ns_per_trip"] = ns;
    state.counters["x_record_copy"] = ns / benchsupport::RecordCopyNs<MODULE_MSG>();
    state.SetItemsProcessed(trips);
}

void BM_RecordCopy(benchmark::State& state)
{
    MODULE_MSG from{};
    MODULE_MSG to{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&from);
        std::memcpy(&to, &from, sizeof(to));
        benchmark::DoNotOptimize(&to);
        benchmark::ClobberMemory();
    }
    state.counters["reference_ns"] = benchsupport::RecordCopyNs<MODULE_MSG>();
}
BENCHMARK(BM_RecordCopy);

// One hop without threads: a module takes a request from its inbox, answers it with its error
// reply into the router's inbox, and the router takes the reply out. The CPU cost of the bus.
void BM_ModuleHopByHand(benchmark::State& state)
{
    CProcessBase router(nullptr, true);
    CIdleMdl module(&router);
    MODULE_MSG request{};
    request.Code = CMD_UNHANDLED_CONFIG;
    request.Kind = MSG_KIND_REQUEST;
    request.SrcModule = MODULE_GUI;
    request.DstModule = MODULE_CONFIGURE;
    int64_t trips = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        request.Seq = int(++trips);
        module.PushMessage(request);
        module.ProcessOneMessage();
        router.ProcessOneMessage();
    }
    ReportRatio(state, Clock::now() - start, trips);
}
BENCHMARK(BM_ModuleHopByHand);

class ReplyCounter
{
public:
    static int Callback(MODULE_MSG*, void* user)
    {
        auto* self = static_cast<ReplyCounter*>(user);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            ++self->m_count;
        }
        self->m_arrived.notify_all();
        return 0;
    }

    // Waits until count replies arrived in all; false when they did not within ten seconds.
    bool WaitFor(int64_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int64_t m_count = 0;
};

// GUI -> router -> configuration module -> router -> GUI callback on the running threads, with
// a batch of requests in flight per iteration (batch 1 is one request at a time, where the
// idle wake-up of each thread on the way dominates).
void BM_RoundTripThroughRouter(benchmark::State& state)
{
    const int batch = int(state.range(0));
    ReplyCounter counter;
    CLogicMdl router;
    router.SetGuiCallback(&ReplyCounter::Callback, &counter);
    COMMAND_MSG cmd{};
    cmd.Code = CMD_UNHANDLED_CONFIG;
    cmd.Kind = MSG_KIND_REQUEST;
    int64_t trips = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            cmd.Seq = int(++trips);
            router.PostGuiCommand(cmd);
        }
        if (!counter.WaitFor(trips)) {
            state.SkipWithError("replies did not come back");
            break;
        }
    }
    ReportRatio(state, Clock::now() - start, trips);
}
BENCHMARK(BM_RoundTripThroughRouter)->Arg(1)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripThroughRouter)->Arg(1000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
