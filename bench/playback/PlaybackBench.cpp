// The playback window's two heavy pieces, each reported as a ratio to a reference doing the same
// amount of plain work in the same run: a searched day of 320 recordings painted into the
// per-second time bar and handed to the time line, against a memcpy of the bar's bytes; and the
// device search tree of 256 devices with 32 channels each, with a check-box widget on every
// channel, against the same tree with checkable items; and the device search panel itself over
// those devices, against the checkable-item tree of the same run.
#include "Mosaro/PlaybackSliderWidget.h"
#include "app/bus/handles/TimeBar.h"
#include "app/core/DataCenter.h"
#include "app/core/CoreConstants.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/SearchTree.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 320;
constexpr int kDevices = 256;
constexpr int kChannels = 32;

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// The resident set of the process in kB, from /proc/self/status.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// 320 recordings of 4.5 minutes each from a day's midnight on, of changing types.
RECORD_LIST DayOfRecordings(int64_t dayStart)
{
    RECORD_LIST list;
    for (int n = 0; n < kEntries; ++n) {
        KD_Record_Result_Info entry{};
        entry.RecordType = static_cast<unsigned char>(n % 5);
        entry.StartTime = static_cast<int>(dayStart + n * 270);
        entry.EndTime = entry.StartTime + 260;
        list.records.push_back(entry);
    }
    list.nCount = kEntries;
    return list;
}

void BM_TimeBarVsMemcpy(benchmark::State& state)
{
    const QDate day(2026, 3, 4);
    const int64_t dayStart = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    const int64_t dayEnd = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    const RECORD_LIST list = DayOfRecordings(dayStart);
    CPlaybackSliderWidget timeLine;
    std::vector<uint32_t> bar(core::kTimeBarSeconds);
    std::vector<uint32_t> source(core::kTimeBarSeconds, 0x12345678u);
    std::vector<uint32_t> copy(core::kTimeBarSeconds);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::memcpy(copy.data(), source.data(), copy.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        reference += Seconds(Clock::now() - start);

        start = Clock::now();
        ClearTimeBar(bar.data());
        FillTimeBarOfDay(bar.data(), list, dayStart, dayEnd);
        timeLine.SetTimerPeriod(bar.data());
        benchmark::DoNotOptimize(bar.data());
        ours += Seconds(Clock::now() - start);
    }
    state.counters["us_bar"] = ours * 1e6 / double(state.iterations());
    state.counters["us_memcpy"] = reference * 1e6 / double(state.iterations());
    state.counters["x_memcpy"] = ours / reference;
}

// The administrator's 256 devices of 32 channels under the root, loaded into the data center.
class TreeData {
public:
    // Once per process, whichever case runs first.
    static void Load() { static TreeData data; }

private:
    TreeData()
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"900\" />\n<OrgInfo>\n"
                         "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\" />\n</OrgInfo>\n<DeviceInfo>\n";
        for (int d = 1; d <= kDevices; ++d)
            xml += QString("  <Device ID=\"%1\" bIp=\"0\" MAC=\"\" DevName=\"Device %1\" Adress=\"10.0.%2.%3\" "
                           "Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"%4\" DigitChannel=\"0\" "
                           "AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" />\n")
                       .arg(d)
                       .arg(d / 250)
                       .arg(d % 250)
                       .arg(kChannels)
                       .toUtf8();
        xml += "</DeviceInfo>\n";
        const QString admin = m_dir.path() + "/User/admin";
        QDir().mkpath(admin);
        QFile file(admin + "/data.xml");
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        file.close();
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetProgramFolder(m_dir.path() + "/bin");
        center->SetCurrentUserName("admin");
        center->SetUserFolder(admin);
        center->LoadGroups();
        center->LoadDevices();
    }

    QTemporaryDir m_dir;
};

// Builds the search tree with `newChannel` on each channel item; the items the tree holds.
int BuildTree(QTreeWidget& tree, std::function<void(QTreeWidgetItem*)> newChannel)
{
    tree.setColumnCount(2);
    CSearchTree builder(tree, *CDataCenter::GetInstance(), std::move(newChannel), nullptr);
    builder.Populate();
    int items = 0;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        ++items;
    return items;
}

// The tree with a checkable item in column 1 of every channel.
std::unique_ptr<QWidget> CheckableTree()
{
    auto tree = std::make_unique<QTreeWidget>();
    benchmark::DoNotOptimize(BuildTree(*tree, [](QTreeWidgetItem* item) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(1, Qt::Unchecked);
    }));
    return tree;
}

// The tree with a check-box widget in column 1 of every channel.
std::unique_ptr<QWidget> CheckBoxTree()
{
    auto tree = std::make_unique<QTreeWidget>();
    QTreeWidget* view = tree.get();
    benchmark::DoNotOptimize(
        BuildTree(*tree, [view](QTreeWidgetItem* item) { view->setItemWidget(item, 1, new QCheckBox); }));
    return tree;
}

// The device search panel as the playback window makes it.
std::unique_ptr<QWidget> DevicePanel()
{
    return std::make_unique<CDevRecordSearchWidget>(nullptr, *CPlaybackStore::GetInstance(), nullptr);
}

struct BuildCost {
    const char* name;
    std::unique_ptr<QWidget> (*build)();
    double ms = 0;  // summed over the passes
    long kb = 0;    // growth of the resident set in the first pass
};

// Builds `measured` and then `reference` in every pass over the 256 x 32 channels. Both stay until
// the end of the pass, so the first pass's growth of the resident set is each one's own and not
// memory the other one freed.
void CompareBuilds(benchmark::State& state, BuildCost measured, BuildCost reference)
{
    TreeData::Load();
    bool first = true;
    for (auto _ : state) {
        std::unique_ptr<QWidget> built[2];
        BuildCost* costs[2] = {&measured, &reference};
        for (int n = 0; n < 2; ++n) {
            const long before = ResidentKb();
            const auto start = Clock::now();
            built[n] = costs[n]->build();
            costs[n]->ms += Seconds(Clock::now() - start) * 1000;
            if (first)
                costs[n]->kb = ResidentKb() - before;
        }
        first = false;
    }
    const double runs = double(state.iterations());
    for (const BuildCost* cost : {&measured, &reference}) {
        state.counters[std::string("ms_") + cost->name] = cost->ms / runs;
        state.counters[std::string("kb_") + cost->name] = double(cost->kb);
    }
    state.counters[std::string("x_") + reference.name] = measured.ms / reference.ms;
}

void BM_SearchTreeBoxesVsCheckableItems(benchmark::State& state)
{
    CompareBuilds(state, {"boxes", &CheckBoxTree}, {"checkable", &CheckableTree});
}

void BM_DevicePanelVsCheckableItems(benchmark::State& state)
{
    CompareBuilds(state, {"panel", &DevicePanel}, {"checkable", &CheckableTree});
}

}  // namespace

BENCHMARK(BM_TimeBarVsMemcpy)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_SearchTreeBoxesVsCheckableItems)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DevicePanelVsCheckableItems)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
