// The device list page: refilling the managed table of 1,000 devices and checking the found rows
// of one protocol among 1,500, each reported as a ratio to filling the same items of a plain
// table from a vector in the same run.
#include "app/core/DataCenter.h"
#include "app/devices/DeviceAddPage.h"
#include "app/devices/DevicesConstants.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Rows in the managed table and in the plain reference table alike, so that both sides of the
// refill ratio build the same number of rows.
constexpr int kDevices = 1000;
constexpr int kFound = 1500;
constexpr int kProtocols[] = {0, 9, 10};

// Writes a user folder into a temporary directory and loads it into the CDataCenter singleton the
// page works from. It keeps the QTemporaryDir as a member because the directory is deleted
// together with that object.
class BenchData {
public:
    BenchData()
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"5000\" />\n<OrgInfo>\n"
                         "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\" />\n</OrgInfo>\n<DeviceInfo>\n";
        for (int d = 1; d <= kDevices; ++d)
            xml += QString("  <Device ID=\"%1\" bIp=\"0\" MAC=\"\" DevName=\"Device %1\" Adress=\"10.%2.%3.1\" "
                           "Port=\"8000\" UserName=\"u\" PassWord=\"p\" TotalChannel=\"4\" DigitChannel=\"0\" "
                           "AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" />\n")
                       .arg(d)
                       .arg(d / 250)
                       .arg(d % 250)
                       .toUtf8();
        xml += "</DeviceInfo>\n";
        const QString folder = m_dir.path() + "/User/admin";
        QDir().mkpath(folder);
        QFile file(folder + "/data.xml");
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        // Closing flushes the buffered bytes, so the loads below can read the complete file.
        file.close();
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetCurrentUserName("admin");
        center->SetUserFolder(folder);
        center->LoadGroups();
        center->LoadDevices();
        for (int i = 0; i < kFound; ++i) {
            KD_SEARCH_DEVICE_INFO found;
            // The copy below leaves out the terminating zero of the address, so the bytes cleared
            // here are what ends the string.
            std::memset(&found, 0, sizeof found);
            const QByteArray ip = QString("10.200.%1.%2").arg(i / 250).arg(i % 250 + 1).toLatin1();
            std::memcpy(found.IpAddress, ip.constData(), static_cast<size_t>(ip.size()));
            found.Port = 34567;
            found.ProtocolId = kProtocols[i % 3];
            found.DevType = 1;
            center->AddSearchResult(found);
        }
    }

private:
    QTemporaryDir m_dir;
};

// The static is built on the first call and lives until the program exits, so the devices and
// search results are loaded once however many benchmarks run. Each benchmark calls this before it
// creates its page.
BenchData& Data()
{
    static BenchData data;
    return data;
}

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// Times the two refills one after the other in every iteration and sums each side, so x_vector is
// a ratio of totals and not a mean of ratios.
void BM_RefillVsVector(benchmark::State& state)
{
    Data();
    CDeviceAddPage page;
    // The texts are formatted before the loop to keep that cost out of the reference. They lie row
    // by row: the text of row 2, column 3 is at 2 * kColumnCount + 3.
    std::vector<QString> texts;
    for (int d = 1; d <= kDevices; ++d)
        for (int c = 0; c < devices::kColumnCount; ++c)
            texts.push_back(QString("Device %1 %2").arg(d).arg(c));
    QTableWidget plain(0, devices::kColumnCount);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Emptying the table is part of the timed reference. The table owns its items, so from the
        // second iteration on this also deletes the ones set in the previous pass.
        plain.clearContents();
        plain.setRowCount(0);
        for (int row = 0; row < kDevices; ++row) {
            plain.insertRow(row);
            for (int c = 0; c < devices::kColumnCount; ++c)
                plain.setItem(row, c, new QTableWidgetItem(texts[static_cast<size_t>(row * devices::kColumnCount + c)]));
        }
        reference += Seconds(Clock::now() - start);

        start = Clock::now();
        page.RefreshDeviceTable();
        ours += Seconds(Clock::now() - start);
        benchmark::DoNotOptimize(page.m_tableWidget->rowCount());
    }
    state.counters["ms_page"] = ours * 1000 / double(state.iterations());
    state.counters["ms_vector"] = reference * 1000 / double(state.iterations());
    state.counters["x_vector"] = ours / reference;
}

// Compares ticking the page's rows by protocol with the same ticking done on a one-column table,
// where a vector gives the protocol of each row.
void BM_CheckByProtocolVsVector(benchmark::State& state)
{
    Data();
    CDeviceAddPage page;
    page.RefreshSearchTable(-1);
    QTableWidget plain(kFound, 1);
    std::vector<int> protocols;
    for (int row = 0; row < kFound; ++row) {
        auto* item = new QTableWidgetItem("x");
        // Gives each item a check state up front, so the timed loop changes a value that exists
        // already and does not add one.
        item->setCheckState(Qt::Unchecked);
        plain.setItem(row, 0, item);
        protocols.push_back(kProtocols[row % 3]);
    }
    double ours = 0;
    double reference = 0;
    int turn = 0;
    for (auto _ : state) {
        // The protocol changes each turn, so there are states to flip: after the first turn, 500
        // rows of the plain table lose their tick and 500 others gain one. Asking for the same
        // protocol again would leave them all as they are.
        const int protocol = kProtocols[turn++ % 3];
        auto start = Clock::now();
        for (int row = 0; row < kFound; ++row)
            plain.item(row, 0)->setCheckState(protocols[static_cast<size_t>(row)] == protocol ? Qt::Checked : Qt::Unchecked);
        reference += Seconds(Clock::now() - start);

        start = Clock::now();
        page.CheckRowsOfProtocol(protocol);
        ours += Seconds(Clock::now() - start);
    }
    state.counters["ms_page"] = ours * 1000 / double(state.iterations());
    state.counters["ms_vector"] = reference * 1000 / double(state.iterations());
    state.counters["x_vector"] = ours / reference;
}

}  // namespace

BENCHMARK(BM_RefillVsVector)->Unit(benchmark::kMillisecond)->Iterations(5);
// Nine iterations ask for each of the three protocols three times.
BENCHMARK(BM_CheckByProtocolVsVector)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}
