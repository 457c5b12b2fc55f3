// The e-map viewer's costs, each reported as a ratio to a reference measured in the same run:
// alarms posted from a worker thread against as many queued calls of an empty slot, one blink tick
// of 500 hot points against one full render of the view (background and every hot point drawn
// anew), and the resident memory of 20 maps of
// 2000 x 1500 against the bytes of their decoded pictures.
#include "app/core/DataCenter.h"
#include "app/emap/EMapDlg.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/MapView.h"
#include "bench/support/OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAlarms = 1000;
constexpr int kBlinkingPoints = 500;
constexpr int kBigMaps = 20;

double Seconds(Clock::duration spent)
{
    return std::chrono::duration<double>(spent).count();
}

// Creates the parent folders first, because QFile does not. The path must contain a slash. The
// file is flushed and closed when it goes out of scope, so a caller can have it read right after
// the return.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// One flat colour keeps the PNG small on disk, while its decoded size still depends on w and h
// alone, at 4 bytes a pixel.
void WritePicture(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    image.save(path, "PNG");
}

// A user folder whose map file holds `maps` maps of w x h, each with `points` video hot points of
// device 1 (channels 0 ...).
class MapFolder {
public:
    // Writes the pictures, the map file and the device file, then loads groups and devices into
    // the shared CDataCenter. The benchmarks create this before their dialog, so the files are
    // there when the dialog is built and are removed only after it is gone. Map ids start at 10001
    // and the GlobalID equals the last one: 10020 for 20 maps.
    MapFolder(int maps, int w, int h, int points)
    {
        const QString user = m_dir.path() + QStringLiteral("/User/admin");
        QByteArray xml = "<EMAPDATA><GlobalID id=\"" + QByteArray::number(10000 + maps) + "\"/><IMGINFO>";
        for (int m = 1; m <= maps; ++m) {
            const QString name = QStringLiteral("map%1.png").arg(m);
            WritePicture(user + QStringLiteral("/maps/") + name, w, h);
            xml += "<IMG id=\"" + QByteArray::number(10000 + m) + "\" name=\"m\" image=\"" + name.toUtf8() + "\"/>";
        }
        xml += "</IMGINFO><MAPINFO>";
        for (int m = 1; m <= maps; ++m) {
            xml += "<SCENE id=\"" + QByteArray::number(10000 + m) + "\">";
            // The two steps scatter the points and the remainders keep them inside the picture. On
            // a map of 1600 x 1200, point 50 lies at 1850 % 1600 = 250 and 2650 % 1200 = 250.
            for (int p = 0; p < points; ++p)
                xml += "<IDEV id=\"1\" channel=\"" + QByteArray::number(p) + "\" channelType=\"1\" posx=\"" +
                       QByteArray::number((p * 37) % w) + "\" posy=\"" + QByteArray::number((p * 53) % h) + "\"/>";
            xml += "</SCENE>";
        }
        xml += "</MAPINFO></EMAPDATA>";
        WriteFile(user + QStringLiteral("/maps/map.info"), xml);
        // The device's ID matches the IDEV entries above, and its 512 channels cover the largest
        // use here, 500 points on channels 0 to 499.
        WriteFile(user + QStringLiteral("/data.xml"),
                  "<?xml version=\"1.0\" ?>\n<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"R\" OrgType=\"0\"/></OrgInfo>"
                  "<DeviceInfo><Device ID=\"1\" DevName=\"Gate\" Adress=\"10.0.0.1\" Port=\"8000\" TotalChannel=\"512\" "
                  "DevFac=\"9\" DevType=\"1\" OrgID=\"0\"/></DeviceInfo>");
        CDataCenter* center = CDataCenter::GetInstance();
        center->SetCurrentUserName(QStringLiteral("admin"));
        center->SetUserFolder(user);
        center->LoadGroups();
        center->LoadDevices();
    }

private:
    QTemporaryDir m_dir;
};

// The reference receiver: its slot does almost nothing, so what is timed is Qt's own cost of
// queueing and delivering a call with four arguments. Q_OBJECT in a source file is why the moc
// output is included at the end.
class EmptySlot : public QObject {
    Q_OBJECT
public:
    int calls = 0;
signals:
    void ping(ulong id, int a, int b, int c);
public slots:
    void pong(ulong, int, int, int) { ++calls; }
};

// Both sides start a thread, make kAlarms calls from it, join it and deliver the queued events on
// the main thread, so thread start and delivery count in each. The channel i & 3 goes round the
// map's four hot points; call 5 goes to channel 1.
void BM_AlarmsFromAWorkerVsQueuedCalls(benchmark::State& state)
{
    MapFolder folder(1, 800, 600, 4);
    CEMapDlg dialog;
    dialog.mapView()->showScene(10001);
    EmptySlot target;
    QObject::connect(&target, &EmptySlot::ping, &target, &EmptySlot::pong, Qt::QueuedConnection);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::thread worker([&target] {
            for (int i = 0; i < kAlarms; ++i)
                emit target.ping(1, i & 3, 1, i & 1);
        });
        // The join comes first, so all the calls are in the queue before sendPostedEvents delivers
        // them on this thread, where the receiver lives. Delivering earlier could leave calls over
        // for the next timed stretch.
        worker.join();
        QCoreApplication::sendPostedEvents();
        reference += Seconds(Clock::now() - start);

        start = Clock::now();
        std::thread poster([&dialog] {
            for (int i = 0; i < kAlarms; ++i)
                dialog.PostEmapAlarm(1, i & 3, 1, i & 1 ? 0 : 1);
        });
        poster.join();
        QCoreApplication::sendPostedEvents();
        ours += Seconds(Clock::now() - start);
    }
    state.counters["ms_alarms"] = ours * 1000 / double(state.iterations());
    state.counters["ms_queued_calls"] = reference * 1000 / double(state.iterations());
    state.counters["x_queued_calls"] = ours / reference;
}

void BM_BlinkTickVsFullRender(benchmark::State& state)
{
    MapFolder folder(1, 1600, 1200, kBlinkingPoints);
    CEMapDlg dialog;
    dialog.resize(1200, 900);
    dialog.show();
    CMapView* view = dialog.mapView();
    view->showScene(10001);
    QList<CMapLabelItem*> points;
    // The cast is unchecked, so the scene's items must all be hot points.
    for (QGraphicsWidget* item : view->currentScene()->items())
        points.append(static_cast<CMapLabelItem*>(item));
    // The ticks sent below carry each point's timerId(), so the points are started before the
    // loop.
    for (CMapLabelItem* point : points)
        point->start();
    // Paints once before the timing, so the cost of the first picture falls outside both sums.
    view->viewport()->repaint();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        // A full render: the background and every hot point drawn anew, no cache reused.
        auto start = Clock::now();
        view->currentScene()->invalidate();
        for (CMapLabelItem* point : points)
            point->update();
        // Invalidating and updating only mark areas as stale. The pending events carry those
        // changes from the scene to the view, and repaint() then draws at once, inside the timed
        // stretch.
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        reference += Seconds(Clock::now() - start);

        start = Clock::now();
        for (CMapLabelItem* point : points) {
            // The timer event is made by hand and sent directly, so all 500 points tick together
            // without waiting for their real timers. sendEvent returns after the event is handled,
            // so an event on the stack is enough.
            QTimerEvent tick(point->timerId());
            QCoreApplication::sendEvent(point, &tick);
        }
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        ours += Seconds(Clock::now() - start);
    }
    state.counters["ms_tick"] = ours * 1000 / double(state.iterations());
    state.counters["ms_full_render"] = reference * 1000 / double(state.iterations());
    state.counters["x_full_render"] = ours / reference;
}

// The second field of statm is the resident size in pages: 25,000 pages of 4,096 bytes make
// 102,400,000 bytes. If the file cannot be read, the result is 0.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_MemoryOfLargeMapsVsDecodedBytes(benchmark::State& state)
{
    MapFolder folder(kBigMaps, 2000, 1500, 10);
    double ratio = 0;
    for (auto _ : state) {
        // The pictures were written before this reading, so the growth up to the second one comes
        // from building the dialog. The dialog is still alive at that second reading.
        const long before = ResidentBytes();
        auto dialog = std::make_unique<CEMapDlg>();
        const long after = ResidentBytes();
        // Four bytes a pixel: 20 x 2000 x 1500 x 4 = 240,000,000 bytes. A ratio of 1 means the
        // process grew by as much as all the decoded pictures take.
        const double decoded = double(kBigMaps) * 2000 * 1500 * 4;
        ratio = double(after - before) / decoded;
        benchmark::DoNotOptimize(dialog->mapView()->scenes().size());
    }
    state.counters["x_decoded_bytes"] = ratio;
}

}  // namespace

BENCHMARK(BM_AlarmsFromAWorkerVsQueuedCalls)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BlinkTickVsFullRender)->Unit(benchmark::kMillisecond)->Iterations(10);
// A single pass, because a second dialog could reuse memory the allocator kept from the first and
// so show too little growth.
BENCHMARK(BM_MemoryOfLargeMapsVsDecodedBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}

#include "EmapBench.moc"
