// The tour-plan editor and the recording plan page, each reported as a ratio to a reference doing
// the same work without them in the same run: the task built directly through the store's
// records, and backup.xml loaded by its store alone.
#include "app/core/DataCenter.h"
#include "app/plans/MonitorPlanTable.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/StorePlanPage.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "app/store/XmlBackUpManager.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/lists/MyListItem.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Drops cycle through these devices with channel i % 4. As 4 divides 64, a device always meets the
// same channel, so 200 drops name only 64 different cameras, each three or four times.
constexpr int kDevices = 64;
constexpr int kDrops = 200;
constexpr int kWindows = 32;
// Four channels on each of the 64 devices. The backup file derives the device as 1 + c / 4, so a
// larger count would name devices that data.xml does not list: c = 255 gives device 64, channel 3.
constexpr int kCameras = 256;

// The path must contain a slash, since everything before the last one is created as the folder.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Fixture for both benchmarks: writes a user folder with a device list and a backup file, loads
// the device list into the process-wide data center, and keeps the nodes that the drags point to.
class BenchData {
public:
    BenchData()
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"900\" />\n<OrgInfo>\n"
                         "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\" />\n</OrgInfo>\n<DeviceInfo>\n";
        for (int d = 1; d <= kDevices; ++d)
            xml += QString("  <Device ID=\"%1\" bIp=\"0\" MAC=\"\" DevName=\"Device %1\" Adress=\"10.0.0.%1\" "
                           "Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"4\" DigitChannel=\"0\" "
                           "AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" />\n")
                       .arg(d)
                       .toUtf8();
        xml += "</DeviceInfo>\n";
        const QString admin = m_dir.path() + "/User/admin";
        WriteFile(admin + "/data.xml", xml);
        QByteArray backup = "<?xml version=\"1.0\" ?>\n<BackupManager>\n <Maininfo PacketTime=\"30\" Cover=\"1\" "
                            "Reservetime=\"5\" Linkpackettime=\"10\" Name=\"\" />\n <ChannelS>\n";
        for (int c = 0; c < kCameras; ++c)
            backup += QString("  <Channel DevID=\"%1\" ChannelNo=\"%2\" Name=\"Channel%2\" channeltype=\"2\" />\n")
                          .arg(1 + c / 4)
                          .arg(c % 4)
                          .toUtf8();
        backup += " </ChannelS>\n</BackupManager>\n";
        backupFile = admin + "/backup.xml";
        WriteFile(backupFile, backup);
        // The load calls take no path, so the folders and the user are set first, and data.xml is
        // already on disk by then.
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetProgramFolder(m_dir.path() + "/bin");
        center->SetCurrentUserName("admin");
        center->SetUserFolder(admin);
        center->LoadGroups();
        center->LoadDevices();
        // The same formula as the direct loop of the drop benchmark, so both sides add the same
        // cameras: i = 70 gives device 7, channel 2.
        for (int i = 0; i < kDrops; ++i)
            nodes.push_back(std::make_unique<CTreeNodeItem>(treenode::kNodeChannel, 1 + i % kDevices, i % 4));
    }

    QString backupFile;
    std::vector<std::unique_ptr<CTreeNodeItem>> nodes;

private:
    // Deletes the folder when destroyed, so it has to live as long as backupFile is read.
    QTemporaryDir m_dir;
};

// Built on the first call by whichever benchmark runs first, then shared. Both call it before
// starting a clock, which keeps the setup out of their figures.
BenchData& Data()
{
    static BenchData data;
    return data;
}

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// Encodes one dragged item the way Qt's item models do: row, column, then a map of roles. The node
// travels as a raw address, so it must outlive the drop and means something only within this
// process. The caller owns the result.
QMimeData* Drag(const CTreeNodeItem& node)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    QMap<int, QVariant> roles;
    roles.insert(treenode::kNodeRole, qlonglong(reinterpret_cast<quintptr>(node.node())));
    stream << 0 << 0 << roles;
    auto* data = new QMimeData;
    data->setData(QLatin1String(widgets::kItemModelMimeType), encoded);
    return data;
}

void BM_DropsVsDirectTask(benchmark::State& state)
{
    BenchData& data = Data();
    QWidget source;
    // The drop events are made by hand, with no real drag behind them to supply a source widget,
    // so the table is given one here.
    CMonitorPlanTable::SetDropSource([&source](const QDropEvent*) { return &source; });
    double ours = 0;
    double direct = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        XMLTask built(-1, "Bench", kWindows);
        built.InitWindows(kWindows);
        for (int i = 0; i < kDrops; ++i)
            built.GetWindow(i % kWindows)->AddChannel(1 + i % kDevices, i % 4, 1, 10, 0);
        direct += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(built.windowCount);

        // Widgets and drags are prepared between the two timed stretches, so only delivering the
        // drops counts. The signal is connected before newItem(), so a change of current item made
        // there reaches the editor.
        CMonitorTaskList list;
        CMonitorPlanWidget editor;
        QObject::connect(&list, qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged), &editor,
                         &CMonitorPlanWidget::changeCurrentTask);
        list.newItem();
        // The drops address tables 0 to 31, so the editor is switched to 32 windows before any is
        // sent.
        editor.windowCountBox()->setCurrentIndex(editor.windowCountBox()->findText(QString::number(kWindows)));
        // QDropEvent only borrows its mime data, so this vector keeps ownership until all drops
        // are delivered.
        std::vector<std::unique_ptr<QMimeData>> drags;
        for (int i = 0; i < kDrops; ++i)
            drags.emplace_back(Drag(*data.nodes[static_cast<size_t>(i)]));
        start = Clock::now();
        for (int i = 0; i < kDrops; ++i) {
            QDropEvent drop(QPointF(5, 5), Qt::MoveAction, drags[static_cast<size_t>(i)].get(), Qt::LeftButton,
                            Qt::NoModifier);
            // event() is protected in QWidget but public in QObject. The cast makes it callable,
            // and virtual dispatch still reaches the table's own handler directly, without the
            // application's event filters.
            static_cast<QObject*>(editor.windowTable(i % kWindows))->event(&drop);
        }
        ours += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(editor.editedTask()->windowCount);
    }
    // The hook refers to a local widget, so it is emptied before that widget goes out of scope.
    CMonitorPlanTable::SetDropSource({});
    state.counters["ms_drops"] = ours * 1000 / double(state.iterations());
    state.counters["ms_direct"] = direct * 1000 / double(state.iterations());
    state.counters["x_direct"] = ours / direct;
}

void BM_StorePlanPageVsLoadFile(benchmark::State& state)
{
    BenchData& data = Data();
    CXmlBackUpManager* backup = CDataCenter::GetInstance()->GetBackupManager();
    // Done once and untimed, before any page exists. The timed reference below reads the same file
    // into a new manager on each iteration, its construction included.
    backup->LoadFile(data.backupFile.toUtf8().constData());
    double ours = 0;
    double reload = 0;
    double file = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CXmlBackUpManager alone;
        alone.LoadFile(data.backupFile.toUtf8().constData());
        file += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(alone.GetPacketTime());

        start = Clock::now();
        CStorePlanPage page;
        ours += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(page.entries().size());

        // The page's own loading of its cameras and week plan, as Cancel runs it, apart from
        // building its form.
        start = Clock::now();
        page.slot_CancelStoragePlan();
        reload += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(page.entries().size());
    }
    state.counters["ms_page"] = ours * 1000 / double(state.iterations());
    state.counters["ms_reload"] = reload * 1000 / double(state.iterations());
    state.counters["ms_file"] = file * 1000 / double(state.iterations());
    // Both ratios share the file load as divisor: this one includes building the form, the next
    // only refilling a page that already exists.
    state.counters["x_file"] = ours / file;
    state.counters["x_file_reload"] = reload / file;
}

}  // namespace

// The library's own time covers the whole loop body, untimed preparation included, so the counters
// are the figures to compare.
BENCHMARK(BM_DropsVsDirectTask)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StorePlanPageVsLoadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv, [] { CMyDeviceListModel::ReleaseInstance(); });
}
