// The GUI-side handles: alarms through the alarm handle against pushing them straight into the
// GUI inbox, and the day's time bar against clearing its 345,600 bytes, each as a ratio to its
// reference measured in the same run.
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/TimeBar.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/AlarmLinkSource.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAlarms = 10000;
constexpr int kSources = 1000;
constexpr int kRecordings = 1000;

double NsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

COMMAND_MSG Alarm(int channel)
{
    COMMAND_MSG msg{};
    msg.Code = NOTIFY_DEVICE_ALARM;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.DeviceID = 1;
    msg.Channel = channel;
    msg.SubType = 1;
    msg.Param1 = 1;
    return msg;
}

// A data center with device 1 and a linkage rule of one policy for each of its first 1,000 channels.
struct AlarmWorld {
    AlarmWorld()
    {
        QDir(dir.path()).mkpath("bin");
        QDir(dir.path()).mkpath("User/admin");
        QFile list(dir.path() + "/User/admin/data.xml");
        list.open(QIODevice::WriteOnly);
        list.write(R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="3" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>
            <Device ID="1" bIp="0" MAC="" DevName="A" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p"
             TotalChannel="64" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0" /></DeviceInfo>)");
        list.close();
        center.SetCurrentUserName("admin");
        center.SetUserFolder(dir.path() + "/User/admin");
        center.LoadGroups();
        center.LoadDevices();
        center.LockAlarmLink();
        for (int c = 0; c < kSources; ++c) {
            CAlarmLinkRule* rule = center.GetAlarmLinkManager()->AddSource(1, static_cast<int16_t>(c), 0)->AddRule(1);
            ALARM_LINK_POLICY policy;
            policy.DevID = 1;
            policy.Channel = static_cast<int16_t>(c);
            rule->AddPolicy(policy);
        }
        center.UnlockAlarmLink();
    }
    void Drain()
    {
        COMMAND_MSG msg;
        while (context.TakeFirstGuiMessage(&msg) == 0) {
        }
        context.ClearLinkageJobs();
    }

    QTemporaryDir dir;
    CDataCenter center;
    CAppContext context{dir.path() + "/bin"};
};

// Alarms arrive in bursts that the main window's dispatcher drains between them; the drains are
// not timed, on either side.
constexpr int kBurst = 100;

void BM_AlarmsThroughHandle(benchmark::State& state)
{
    AlarmWorld world;
    CAlarmHandle handle(world.context, world.center);
    double handleNs = 0;
    double straightNs = 0;
    for (auto _ : state) {
        for (int burst = 0; burst < kAlarms; burst += kBurst) {
            for (int i = 0; i < kBurst; ++i)
                handle.PushAlarm(Alarm((burst + i) % kSources));
            auto start = Clock::now();
            while (handle.ProcessOne()) {
            }
            handleNs += NsSince(start);
            world.Drain();
            start = Clock::now();
            for (int i = 0; i < kBurst; ++i) {
                const COMMAND_MSG msg = Alarm((burst + i) % kSources);
                world.context.PushGuiMessage(&msg);
            }
            straightNs += NsSince(start);
            world.Drain();
        }
    }
    state.counters["handle_ns_per_alarm"] = handleNs / (double(kAlarms) * state.iterations());
    state.counters["straight_ns_per_alarm"] = straightNs / (double(kAlarms) * state.iterations());
    // Speed of the handle relative to the plain push; the goal is 0.3 or more.
    state.counters["x_straight_push"] = straightNs / handleNs;
}
BENCHMARK(BM_AlarmsThroughHandle)->Unit(benchmark::kMillisecond);

void BM_FillTimeBar(benchmark::State& state)
{
    RECORD_LIST list;
    const int day = 1773100800;  // a day in March 2026, UTC midnight
    for (int i = 0; i < kRecordings; ++i) {
        KD_Record_Result_Info entry{};
        entry.StartTime = day + i * 86;
        entry.EndTime = entry.StartTime + 80;
        entry.RecordType = static_cast<unsigned char>(i % 5);
        list.records.push_back(entry);
    }
    list.nCount = kRecordings;
    std::vector<uint32_t> bar(core::kTimeBarSeconds);
    double fillNs = 0;
    double memsetNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        FillTimeBar(bar.data(), list);
        benchmark::DoNotOptimize(bar.data());
        fillNs += NsSince(start);
        start = Clock::now();
        std::memset(bar.data(), kTimeBarBlank, sizeof(uint32_t) * core::kTimeBarSeconds);
        benchmark::DoNotOptimize(bar.data());
        benchmark::ClobberMemory();
        memsetNs += NsSince(start);
    }
    state.counters["fill_us"] = fillNs / 1000 / state.iterations();
    state.counters["memset_us"] = memsetNs / 1000 / state.iterations();
    // Time of the fill relative to the clear; the goal is 4 or less.
    state.counters["x_memset"] = fillNs / memsetNs;
}
BENCHMARK(BM_FillTimeBar);

}  // namespace

BENCHMARK_MAIN();
