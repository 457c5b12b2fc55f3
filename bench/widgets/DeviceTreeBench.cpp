// Building the device tree model and changing its search filter, each reported as a ratio to
// the standard Qt model or proxy doing the same work in the same run: a plain QStandardItemModel
// of the same items, and a QSortFilterProxyModel with the same expression on the same model.
#include "app/core/DataCenter.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/MyFilterProxyModel.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevices = 1000;
constexpr int kChannels = 64;
constexpr int kGroups = 50;  // the root and 49 groups under it

// A device list of kDevices devices spread over the groups, loaded into a data center.
class BenchDataCenter {
public:
    BenchDataCenter()
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"5000\" />\n<OrgInfo>\n"
                         "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\">\n";
        for (int g = 1; g < kGroups; ++g)
            xml += QString("    <Org ID=\"%1\" OrgID=\"0\" OrgName=\"Group %1\" OrgType=\"0\" />\n").arg(g).toUtf8();
        xml += "  </Org>\n</OrgInfo>\n<DeviceInfo>\n";
        for (int d = 1; d <= kDevices; ++d)
            xml += QString("  <Device ID=\"%1\" bIp=\"0\" MAC=\"\" DevName=\"Device %1\" Adress=\"10.%2.%3.1\" "
                           "Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"%4\" DigitChannel=\"0\" "
                           "AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"%5\" />\n")
                       .arg(d)
                       .arg(d / 250)
                       .arg(d % 250)
                       .arg(kChannels)
                       .arg(d % kGroups)
                       .toUtf8();
        xml += "</DeviceInfo>\n";
        const QString folder = m_dir.path() + "/User/admin";
        QDir().mkpath(folder);
        QFile file(folder + "/data.xml");
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        file.close();
        center.SetCurrentUserName("admin");
        center.SetUserFolder(folder);
        center.LoadGroups();
        center.LoadDevices();
    }

    CDataCenter center;

private:
    QTemporaryDir m_dir;
};

BenchDataCenter& Data()
{
    static BenchDataCenter data;
    return data;
}

// An item as the tree shows it: text, icon, type letter and flags; only the node record is missing.
QStandardItem* PlainItem(const QString& text, const char* letter, Qt::ItemFlags cleared)
{
    auto* item = new QStandardItem(text);
    item->setIcon(QIcon());
    item->setData(QLatin1String(letter), treenode::kTypeLetterRole);
    item->setFlags(item->flags() & ~cleared);
    return item;
}

// The same rows as the device tree, in the same order.
std::unique_ptr<QStandardItemModel> PlainTree()
{
    const Qt::ItemFlags fixed = Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    auto model = std::make_unique<QStandardItemModel>(0, 1);
    auto* root = PlainItem("Root", "R", fixed);
    model->appendRow(root);
    QList<QStandardItem*> groups;
    for (int g = 1; g < kGroups; ++g)
        groups << PlainItem(QString("Group %1").arg(g), "R", fixed);
    for (int d = 1; d <= kDevices; ++d) {
        auto* device = PlainItem(QString("Device %1").arg(d), "E", Qt::ItemIsDragEnabled);
        QStandardItem* group = d % kGroups == 0 ? root : groups.at(d % kGroups - 1);
        if (group != root && group->model() == nullptr)
            root->appendRow(group);
        group->appendRow(device);
        QList<QStandardItem*> channels;
        for (int c = 0; c < kChannels; ++c)
            channels << PlainItem(QString("%1%2").arg("Channel").arg(c + 1), "C", Qt::ItemIsEditable);
        device->appendRows(channels);
    }
    return model;
}

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

void BM_BuildVsPlainModel(benchmark::State& state)
{
    BenchDataCenter& data = Data();
    double ours = 0;
    double plain = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto reference = PlainTree();
        plain += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(reference->rowCount());
        reference.reset();

        start = Clock::now();
        auto tree = std::make_unique<CMyDeviceListModel>(&data.center);
        ours += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(tree->rowCount());
    }
    state.counters["ms_tree"] = ours * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    state.counters["x_plain_model"] = ours / plain;
}

// Every row of a proxy, as a fully expanded view asks for them: the filter runs on each.
int WalkRows(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    int rows = model.rowCount(parent);
    for (int row = 0, count = rows; row < count; ++row)
        rows += WalkRows(model, model.index(row, 0, parent));
    return rows;
}

// Every row's text contains a letter, so both proxies look at every row on every change.
void BM_FilterChangeVsStandardProxy(benchmark::State& state)
{
    CMyDeviceListModel tree(&Data().center);
    CMyFilterProxyModel ours;
    ours.setSourceModel(&tree);
    QSortFilterProxyModel standard;
    standard.setSourceModel(&tree);
    const QString patterns[] = {"[a-z]", "[a-y]"};
    double oursSeconds = 0;
    double standardSeconds = 0;
    int turn = 0;
    for (auto _ : state) {
        const QRegularExpression expression = CMyFilterProxyModel::SearchExpression(patterns[turn++ % 2]);
        auto start = Clock::now();
        standard.setFilterRegularExpression(expression);
        benchmark::DoNotOptimize(WalkRows(standard));
        standardSeconds += Seconds(Clock::now() - start);

        start = Clock::now();
        ours.setFilterRegularExpression(expression);
        benchmark::DoNotOptimize(WalkRows(ours));
        oursSeconds += Seconds(Clock::now() - start);
    }
    state.counters["ms_ours"] = oursSeconds * 1000 / double(state.iterations());
    state.counters["ms_standard"] = standardSeconds * 1000 / double(state.iterations());
    state.counters["x_standard_proxy"] = oursSeconds / standardSeconds;
}

}  // namespace

BENCHMARK(BM_BuildVsPlainModel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterChangeVsStandardProxy)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
