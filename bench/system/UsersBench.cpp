// The user device model and the user cards, each reported as a ratio to a reference doing the
// same work without them in the same run: a QStandardItemModel of the same checkable groups and
// devices built directly, and the cards' userinfo.xml and data.xml loaded by the stores alone.
#include "app/core/DataCenter.h"
#include "app/store/XMLDeviceInfo.h"
#include "app/store/XmlUserInfo.h"
#include "app/system/users/UserDeviceModel.h"
#include "app/system/users/UserInfoWidget.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Device d belongs to group d % kGroups, so each group, the root included, gets ten devices.
constexpr int kDevices = 5000;
constexpr int kGroups = 500;  // the root and 499 groups under it
constexpr int kUsers = 200;
// 200 users times 20 devices take IDs 1 to 4000, so no device is on two users' lists; a product
// above kDevices would wrap round and share devices.
constexpr int kDevicesPerUser = 20;

// `path` must contain a slash: what stands before the last one is the folder to create. The file
// is closed, and so flushed, on return.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The administrator's device list loaded into the process-wide data center, and kUsers users.
class BenchData {
public:
    BenchData()
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"9000\" />\n<OrgInfo>\n"
                         "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\">\n";
        for (int g = 1; g < kGroups; ++g)
            xml += QString("    <Org ID=\"%1\" OrgID=\"0\" OrgName=\"Group %1\" OrgType=\"0\" />\n").arg(g).toUtf8();
        xml += "  </Org>\n</OrgInfo>\n<DeviceInfo>\n";
        // Dividing by 250 keeps both middle parts of the address below 256 and their pair unique:
        // device 501 gets the parts 2 and 1, and OrgID 1.
        for (int d = 1; d <= kDevices; ++d)
            xml += QString("  <Device ID=\"%1\" bIp=\"0\" MAC=\"\" DevName=\"Device %1\" Adress=\"10.%2.%3.1\" "
                           "Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"4\" DigitChannel=\"0\" "
                           "AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"%4\" />\n")
                       .arg(d)
                       .arg(d / 250)
                       .arg(d % 250)
                       .arg(d % kGroups)
                       .toUtf8();
        xml += "</DeviceInfo>\n";
        const QString admin = m_dir.path() + "/User/admin";
        // The list must be on disk before the center is pointed at its folder and told to load.
        WriteFile(admin + "/data.xml", xml);
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetProgramFolder(m_dir.path() + "/bin");
        center->SetCurrentUserName("admin");
        center->SetUserFolder(admin);
        center->LoadGroups();
        center->LoadDevices();

        for (int u = 0; u < kUsers; ++u) {
            const QString name = QString("user%1").arg(u);
            const QString folder = m_dir.path() + "/User/" + name;
            CXmlUserInfo info;
            info.UserID = u + 1;
            std::strcpy(info.UserName, name.toUtf8().constData());
            info.UserPower = 0x8F;
            QDir().mkpath(folder);
            info.SaveFile((folder + "/userinfo.xml").toUtf8().constData());
            QByteArray devices = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<DeviceInfo>\n";
            for (int d = 0; d < kDevicesPerUser; ++d)
                devices += QString("  <Device ID=\"%1\" />\n").arg(1 + (u * kDevicesPerUser + d) % kDevices).toUtf8();
            devices += "</DeviceInfo>\n";
            WriteFile(folder + "/data.xml", devices);
            folders.push_back(folder);
        }
    }

    std::vector<QString> folders;

private:
    // Deletes the whole tree when destroyed, so the paths in `folders` are good only while this
    // object lives.
    QTemporaryDir m_dir;
};

BenchData& Data()
{
    // Built on the first call and kept until the process exits, so both benchmarks share one set
    // of files and the setup runs after main has created the application.
    static BenchData data;
    return data;
}

// The returned item has no owner until the caller appends it to a model or to another item.
QStandardItem* PlainItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setDragEnabled(false);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    item->setData(qlonglong(0), Qt::UserRole + 1);
    return item;
}

// The same rows as the user device model, in the same order.
std::unique_ptr<QStandardItemModel> PlainTree()
{
    auto model = std::make_unique<QStandardItemModel>();
    QStandardItem* root = PlainItem("Root");
    model->appendRow(root);
    std::vector<QStandardItem*> groups(kGroups, nullptr);
    groups[0] = root;
    // A group is created when its first device comes up: devices 1 to 499 each bring a new one,
    // device 500 goes straight under the root, and from 501 on every group exists. The root ends
    // with 499 groups followed by ten devices.
    for (int d = 1; d <= kDevices; ++d) {
        const int g = d % kGroups;
        if (groups[g] == nullptr) {
            groups[g] = PlainItem(QString("Group %1").arg(g));
            root->appendRow(groups[g]);
        }
        groups[g]->appendRow(PlainItem(QString("Device %1").arg(d)));
    }
    return model;
}

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// Keeps its own two sums, because the library's time for a round covers the reference, the model
// and the cleanup together; only the counters compare the two.
void BM_UserDeviceModelVsPlainModel(benchmark::State& state)
{
    // Called for its effect alone: the data center must be filled before the model is first asked
    // for, and outside the timed loop.
    Data();
    double ours = 0;
    double plain = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto reference = PlainTree();
        plain += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(reference->rowCount());
        reference.reset();

        start = Clock::now();
        benchmark::DoNotOptimize(CUserDeviceModel::GetInstance()->rowCount());
        ours += Seconds(Clock::now() - start);
        // Comes after the clock is read, so its cost is not counted, and before the next round
        // asks for the instance again.
        CUserDeviceModel::ReleaseInstance();
    }
    state.counters["ms_model"] = ours * 1000 / double(state.iterations());
    state.counters["ms_plain"] = plain * 1000 / double(state.iterations());
    // Both sums cover the same rounds, so their number cancels out: 0.5 s against 0.25 s over five
    // rounds gives 100 ms, 50 ms and a ratio of 2.
    state.counters["x_plain_model"] = ours / plain;
}

void BM_UserCardsVsFilesAlone(benchmark::State& state)
{
    BenchData& data = Data();
    double ours = 0;
    double files = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const QString& folder : data.folders) {
            CXmlUserInfo info;
            info.LoadFile((folder + "/userinfo.xml").toUtf8().constData());
            XMLDeviceInfo devices;
            devices.LoadFile((folder + "/data.xml").toUtf8().constData());
            benchmark::DoNotOptimize(info.UserPower);
        }
        files += Seconds(Clock::now() - start);

        start = Clock::now();
        // Holds all 200 cards at once and is destroyed at the end of the round, after the clock is
        // read, so freeing the widgets is not in `ours`.
        std::vector<std::unique_ptr<CUserInfoWidget>> cards;
        for (const QString& folder : data.folders) {
            auto card = std::make_unique<CUserInfoWidget>(false);
            card->m_userInfo.LoadFile((folder + "/userinfo.xml").toUtf8().constData());
            card->LoadDeviceFile(folder + "/data.xml");
            cards.push_back(std::move(card));
        }
        ours += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(cards.size());
    }
    state.counters["ms_cards"] = ours * 1000 / double(state.iterations());
    state.counters["ms_files"] = files * 1000 / double(state.iterations());
    state.counters["x_files_alone"] = ours / files;
}

}  // namespace

// A fixed count keeps the library from repeating the function in search of a count that fills its
// minimum time.
BENCHMARK(BM_UserDeviceModelVsPlainModel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UserCardsVsFilesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
