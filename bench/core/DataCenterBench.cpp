// Data-center lookups over 1,000 devices, each reported also as a ratio to a reference measured
// in the same run: a plain std::map find for the lookups by id, a copy of the device records'
// bytes for the scans.

#include "app/core/DataCenter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The address and serial searches below name the last device literally, so their texts must follow
// a change of this count.
constexpr int kDevices = 1000;

// The data center of an administrator whose device list holds kDevices devices in 10 groups.
class LoadedCenter {
public:
    // Writes the list as the user's data.xml and has the data center read it. User name and folder
    // are set before the two loads, and groups are loaded before the devices that refer to them.
    LoadedCenter()
    {
        std::string text = "<GlobalID ID=\"2000\" /><OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\">";
        for (int g = 1; g <= 10; ++g)
            text += "<Org ID=\"" + std::to_string(1000 + g) + "\" OrgID=\"0\" OrgName=\"G" + std::to_string(g) + "\" OrgType=\"0\" />";
        text += "</Org></OrgInfo><DeviceInfo>";
        for (int id = 1; id <= kDevices; ++id) {
            text += "<Device ID=\"" + std::to_string(id) + "\" bIp=\"" + (id % 2 ? "0" : "2") + "\" MAC=\"SN" +
                    std::to_string(id) + "\" DevName=\"Dev\" Adress=\"10.0." + std::to_string(id / 250) + "." +
                    std::to_string(id % 250) + "\" Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"4\" "
                    "DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"" +
                    std::to_string(1001 + id % 10) + "\" />";
        }
        text += "</DeviceInfo>";
        QDir(m_dir.path()).mkpath(QStringLiteral("admin"));
        QFile file(m_dir.path() + QStringLiteral("/admin/data.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), qint64(text.size()));
        // Closing flushes the buffered text, so the loads below find the complete file.
        file.close();
        center.SetCurrentUserName(QStringLiteral("admin"));
        center.SetUserFolder(m_dir.path() + QStringLiteral("/admin"));
        center.LoadGroups();
        center.LoadDevices();
    }

    CDataCenter center;

private:
    QTemporaryDir m_dir;
};

LoadedCenter& Loaded()
{
    // Built on the first call; the benchmarks fetch it before Measure starts its clock, so loading
    // is not timed.
    static LoadedCenter loaded;
    return loaded;
}

std::vector<int> RandomIds()
{
    // The fixed seed gives the same ids on each call, so the map reference and the data center
    // look up the same sequence. All lie between 1 and kDevices, so each find hits.
    std::vector<int> ids(4096);
    std::mt19937 random(7);
    for (int& id : ids)
        id = 1 + int(random() % kDevices);
    return ids;
}

// Nanoseconds of one find in a plain map of kDevices entries.
double MapFindReferenceNs()
{
    // Measured once per process and then reused, so each ratio in a run divides by the same value.
    static const double ns = [] {
        std::map<int, DEVICE_INFO*> table;
        for (int id = 1; id <= kDevices; ++id)
            table[id] = nullptr;
        const std::vector<int> ids = RandomIds();
        constexpr int kFinds = 2000000;
        const auto start = Clock::now();
        for (int i = 0; i < kFinds; ++i)
            benchmark::DoNotOptimize(table.find(ids[size_t(i) % ids.size()]));
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFinds;
    }();
    return ns;
}

// Nanoseconds to copy the bytes of kDevices device records.
double TableCopyReferenceNs()
{
    static const double ns = [] {
        const size_t bytes = sizeof(DEVICE_INFO) * kDevices;
        std::vector<char> from(bytes, 1);
        std::vector<char> to(bytes);
        constexpr int kCopies = 2000;
        const auto start = Clock::now();
        for (int i = 0; i < kCopies; ++i) {
            // Changing one source byte per round keeps the copies from being identical, and the
            // two calls after the copy keep the compiler from dropping it.
            from[size_t(i) % bytes] = char(i);
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCopies;
    }();
    return ns;
}

template <typename Body>
void Measure(benchmark::State& state, double referenceNs, const char* ratioName, Body body)
{
    // Counts the operations and gives each body call its index, from 0 up. The clock is read only
    // around the whole loop, so reading it does not weigh on calls of a few nanoseconds.
    int64_t count = 0;
    const auto start = Clock::now();
    for (auto _ : state)
        body(count++);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(count);
    state.counters["ns_per_op"] = ns;
    // The reference is an argument, so it was measured before this loop started. 50 ns per
    // operation over a reference of 25 ns gives 2.
    state.counters[ratioName] = ns / referenceNs;
}

void BM_FindDevice(benchmark::State& state)
{
    CDataCenter& center = Loaded().center;
    const std::vector<int> ids = RandomIds();
    Measure(state, MapFindReferenceNs(), "x_map_find", [&](int64_t i) {
        DEVICE_INFO* device = center.FindDevice(ids[size_t(i) % ids.size()]);
        benchmark::DoNotOptimize(device);
        // Each record found is handed back with Release. There is no null check, because the ids
        // are all in the list.
        device->Release();
    });
}
BENCHMARK(BM_FindDevice);

// The last device of the table: the scan compares every address text.
void BM_FindDeviceByAddress(benchmark::State& state)
{
    CDataCenter& center = Loaded().center;
    Measure(state, TableCopyReferenceNs(), "x_table_copy", [&](int64_t) {
        // Device 1000: 1000 / 250 = 4 and 1000 % 250 = 0, with the port 8000 that each device has.
        DEVICE_INFO* device = center.FindDeviceByAddress("10.0.4.0:8000");
        benchmark::DoNotOptimize(device);
        device->Release();
    });
}
BENCHMARK(BM_FindDeviceByAddress);

void BM_FindDeviceBySerial(benchmark::State& state)
{
    CDataCenter& center = Loaded().center;
    Measure(state, TableCopyReferenceNs(), "x_table_copy", [&](int64_t) {
        // The serial of the last device, from the MAC attribute of its record.
        DEVICE_INFO* device = center.FindDeviceBySerial("SN1000");
        benchmark::DoNotOptimize(device);
        device->Release();
    });
}
BENCHMARK(BM_FindDeviceBySerial);

void BM_IterateAllDevices(benchmark::State& state)
{
    CDataCenter& center = Loaded().center;
    Measure(state, TableCopyReferenceNs(), "x_table_copy", [&](int64_t) {
        // One operation is a walk over all 1,000 devices. The position is kept by the data center,
        // as NextDevice takes no argument, and each record is released before the next is
        // requested.
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice())
            d->Release();
    });
}
BENCHMARK(BM_IterateAllDevices);

void BM_GroupDeviceListOfRoot(benchmark::State& state)
{
    CDataCenter& center = Loaded().center;
    Measure(state, TableCopyReferenceNs(), "x_table_copy", [&](int64_t) {
        // A new list for each operation, so the cost of growing it is part of the figure. Group 0
        // is the root, above the ten groups that hold the devices.
        QList<GROUP_DEVICE_ITEM> items;
        center.GetGroupDeviceList(0, items);
        benchmark::DoNotOptimize(items.data());
    });
}
BENCHMARK(BM_GroupDeviceListOfRoot);

}  // namespace

BENCHMARK_MAIN();
