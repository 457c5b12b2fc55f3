// The real-time video module against straight live sessions, measured in the same run: 64
// sub-stream channels of devsim devices (four of each family, four channels each) opened
// through the module (code 160, 64 notifications 3) and closed again (code 152), against the
// same 64 CRealPlaySession opens and closes called directly.
#include "app/bus/BusConstants.h"
#include "app/bus/realplay/RealPlayConstants.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "app/media/PlayerSource.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"
#include "bench/support/OffscreenBenchMain.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPerFamily = 4;
constexpr int kChannels = 4;
// Has to equal families * kPerFamily * kChannels, here 4 * 4 * 4. Surfaces and keys are made by
// this count, while the passes loop over the channel list and index both with it.
constexpr int kStreams = 64;
// Rounds per figure: the fastest counts.
constexpr int kRounds = 5;

struct FamilyInfo {
    const char* name;
    int protocolId;
};
// The order decides the device ids: GT gets 1 to 4, KLW 5 to 8, SK 9 to 12 and YOKO 13 to 16.
const FamilyInfo kFamilies[] = {{"GT", 9}, {"KLW", 10}, {"SK", 11}, {"YOKO", 7}};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A cell surface: the slot the QImage renderer announces its buffer to.
class BenchSurface : public QWidget {
    Q_OBJECT
public slots:
    void slot_BufferChange(ulong, int, int) {}
};

// A router stand-in that counts the open results it is sent, as it routes them.
class CountingRouter : public CProcessBase {
public:
    CountingRouter() : CProcessBase(nullptr, true) {}
    int RouteMessage(const MODULE_MSG& msg) override
    {
        // Only results with SubType 0 count as opened, so an open announced with another SubType
        // shows up as a missing one in the benchmark's check. Other messages are dropped.
        if (msg.Code == NOTIFY_OPEN_VIDEO_RESULT && msg.SubType == 0)
            ++opened;
        return 0;
    }
    // Set back to 0 before each round and read only after the router's queue has been emptied.
    std::atomic<int> opened{0};
};

// The device's id in the data center and a channel number counted from 0.
struct Channel {
    int device;
    int channel;
};

// devsim with the devices, logged in through the staged adapters, a data center naming them,
// a decode pool over the staged player library and 64 cell surfaces with their keys.
struct LiveWorld {
    // Each step needs the one before: running devices for the addresses, the loaded list for the
    // logins, the loaded libraries for the players, and the players for the decode pool. A failure
    // throws, and the static in World() then stays unset.
    LiveWorld()
    {
        const char* stage = std::getenv("TAVREN_STAGE_DIR");
        const std::string stageDir = stage != nullptr ? stage : TAVREN_STAGE_DIR_DEFAULT;
        std::string xml = "<DevSim>";
        for (const FamilyInfo& f : kFamilies)
            for (int i = 0; i < kPerFamily; ++i)
                xml += simtest::DeviceXml(std::string(f.name) + "-" + std::to_string(i), f.name, "",
                                          "<Channels count=\"4\" width=\"352\" height=\"288\" fps=\"10\" "
                                          "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/>");
        std::string error;
        if (!sim.start(xml + "</DevSim>", &error))
            throw std::runtime_error("devsim: " + error);
        std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="100" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
        int id = 0;
        for (const FamilyInfo& f : kFamilies) {
            for (int i = 0; i < kPerFamily; ++i) {
                const simtest::Endpoint at = sim.device(std::string(f.name) + "-" + std::to_string(i));
                // Raised before use, so the first device is 1, and after the loops id is the
                // number of devices, 16.
                ++id;
                list += "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"D" +
                        std::to_string(id) + "\" Adress=\"" + at.ip + "\" Port=\"" + std::to_string(at.port) +
                        "\" UserName=\"admin\" PassWord=\"right\" TotalChannel=\"4\" DigitChannel=\"0\" "
                        "AlarmChannel=\"0\" DevFac=\"" +
                        std::to_string(f.protocolId) + "\" DevType=\"1\" OrgID=\"0\" />";
                // Entry i is device 1 + i / 4 and channel i % 4, so entry 5 is channel 1 of device
                // 2. The same index picks the surface and the key.
                for (int c = 0; c < kChannels; ++c)
                    channels.push_back({id, c});
            }
        }
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, (list + "</DeviceInfo>").c_str());
        manager = std::make_unique<CSdkManager>(QString::fromStdString(stageDir) + QStringLiteral("/bin"), &center);
        manager->LoadAllSdk();
        // No login module runs here, so this loop does its part by hand: it logs in through the
        // adapter, stores the handle in the device record and marks the device online.
        for (int device = 1; device <= id; ++device) {
            DEVICE_INFO d;
            center.EditDevice(device, [&d](DEVICE_INFO& r) { d = r; });
            CNetSdkInterface* adapter = manager->GetNetSdk(d.DevFac);
            LOGIN_DEVICE_INFO info{};
            const int handle = adapter->Qelv_LoginDevice(d.Adress, d.Port, d.UserName, d.PassWord, &info, 0);
            if (handle <= 0)
                throw std::runtime_error("a login failed");
            logins.emplace_back(adapter, handle);
            center.EditDevice(device, [handle](DEVICE_INFO& r) { r.LoginHandle = handle; });
            center.SetDeviceState(device, core::kDeviceOnline);
        }
        // The pool is given a reference to this source, so the source is created first and, as the
        // earlier member, destroyed later.
        players = std::make_unique<media::SdkManagerPlayerSource>(manager.get());
        pool = std::make_unique<CDecodeChannelPool>(*players, CDecodeChannelPool::Clock(), &context);
        if (!pool->CreateChannels(media::kChannelCount))
            throw std::runtime_error("no decode channels");
        // The result is not needed; the call makes sure the instance has been asked for on this
        // thread before the first open.
        NewPlayer::GetInstance();
        for (int i = 0; i < kStreams; ++i) {
            surfaces.push_back(std::make_unique<BenchSurface>());
            // The key stands for the surface in messages: CellMessage sends it in Param3, whereas
            // the straight pass hands over the widget pointer itself.
            keys.push_back(handles.Register(surfaces.back().get()));
        }
        // The session environment holds bare pointers to members, and its adapter function
        // captures this, so the world must stay at its address while copies of the environment are
        // in use.
        session.pool = pool.get();
        session.center = &center;
        session.adapter = [this](int protocol) { return manager->GetNetSdk(protocol); };
    }

    // Lets the GUI thread create and delete the window states the opens and closes queued.
    static void Settle() { QCoreApplication::processEvents(); }

    // The order of these members matters: the context is built from the tree's folder, and the
    // pool was given the players and the context, so it has to come after both.
    simtest::DevsimProcess sim;
    coretest::TempTree tree;
    CAppContext context{tree.ProgramFolder()};
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> manager;
    std::vector<std::pair<CNetSdkInterface*, int>> logins;
    std::vector<Channel> channels;
    std::unique_ptr<media::SdkManagerPlayerSource> players;
    std::unique_ptr<CDecodeChannelPool> pool;
    CHandleTable handles;
    CInitLanguage language;
    std::vector<std::unique_ptr<BenchSurface>> surfaces;
    std::vector<int32_t> keys;
    media::LiveSessionEnv session;
};

LiveWorld& World()
{
    // Never deleted, so both benchmarks work on the same logins, decode pool and surfaces.
    static LiveWorld* world = new LiveWorld;
    return *world;
}

double g_straightMs = 0;

// Opens the 64 channels with live sessions of their own, then closes them; false when an open
// failed.
bool StraightPass(LiveWorld& w)
{
    std::vector<std::unique_ptr<CRealPlaySession>> sessions;
    bool opened = true;
    for (size_t i = 0; i < w.channels.size() && opened; ++i) {
        auto session = std::make_unique<CRealPlaySession>(w.channels[i].device, w.channels[i].channel, w.session);
        // The stream type has to be set before OpenVideo, which starts the stream.
        session->SetStreamType(realplay::kSubStream);
        opened = session->OpenVideo(w.surfaces[i].get(), 0) == 0;
        sessions.push_back(std::move(session));
    }
    // Goes by the number of sessions, not of channels, since fewer exist after a failed open;
    // index i still belongs to surface i.
    for (size_t i = 0; i < sessions.size(); ++i)
        sessions[i]->CloseVideo(w.surfaces[i].get());
    return opened;
}

void BM_SessionsOpenedAndClosedStraight(benchmark::State& state)
{
    LiveWorld& w = World();
    // One pass before the figures, so neither side pays for devsim's first streams.
    StraightPass(w);
    // Handles the window work left over from the warm-up pass, which would otherwise wait in the
    // event queue during the first measured round.
    LiveWorld::Settle();
    g_straightMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!StraightPass(w)) {
            state.SkipWithError("a straight open failed");
            return;
        }
        const double ms = Ms(Clock::now() - start);
        // Zero means no round has been measured yet, so the first one is taken as it is.
        g_straightMs = g_straightMs == 0 ? ms : std::min(g_straightMs, ms);
        // Runs after the clock has been read, here and in the module benchmark, so neither figure
        // includes the event handling.
        LiveWorld::Settle();
    }
    state.counters["ms_64_open_close"] = g_straightMs;
}
BENCHMARK(BM_SessionsOpenedAndClosedStraight)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// A message from the GUI for the i-th channel shown in the i-th cell.
MODULE_MSG CellMessage(const LiveWorld& w, int code, int kind, size_t i)
{
    // The braces zero the remaining fields; the callers then add the parameters that only an open
    // or a close needs.
    MODULE_MSG msg{};
    msg.Code = code;
    msg.Kind = kind;
    msg.SrcModule = MODULE_GUI;
    msg.DstModule = MODULE_REALPLAY;
    msg.DeviceID = w.channels[i].device;
    msg.Channel = w.channels[i].channel;
    msg.Param3 = w.keys[i];
    return msg;
}

void BM_OpenedAndClosedThroughTheModule(benchmark::State& state)
{
    LiveWorld& w = World();
    REALPLAY_ENVIRONMENT env;
    env.center = &w.center;
    env.sdk = w.manager.get();
    env.handles = &w.handles;
    env.language = &w.language;
    env.clock = BusClock::System();
    // The same environment as in the straight pass, so both sides use one decode pool, one data
    // center and the same adapters, and the difference is the module's own work.
    env.session = w.session;
    // Has to outlive the module, which is given its address, and is therefore declared first.
    CountingRouter router;
    CRealPlayMdl module(&router, env);
    double best = 0;
    for (auto _ : state) {
        router.opened = 0;
        const auto start = Clock::now();
        for (size_t i = 0; i < w.channels.size(); ++i) {
            MODULE_MSG open = CellMessage(w, CMD_OPEN_VIDEO, MSG_KIND_NOTIFY, i);
            open.SubType = realplay::kSubStream;
            open.Param1 = realplay::kOpenModeLive;
            open.Param6 = static_cast<int32_t>(i);
            // Pushed and handled at once on this thread, so the channels open one after another as
            // in the straight pass and the queue does not build up.
            module.PushMessage(open);
            module.ProcessOneMessage();
        }
        // The router counts results while it works off its queue, so the queue must be empty
        // before opened is compared.
        while (router.ProcessOneMessage() == 0) {
        }
        // All 64 opens must have succeeded, or the round would time less work than the straight
        // one.
        if (router.opened != kStreams) {
            state.SkipWithError("not every open was announced");
            return;
        }
        // Closing goes by cell: the key in Param3 names the window, and Param2 repeats the mode
        // the channel was opened with.
        for (size_t i = 0; i < w.channels.size(); ++i) {
            MODULE_MSG close = CellMessage(w, CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST, i);
            close.Param2 = realplay::kOpenModeLive;
            module.PushMessage(close);
            module.ProcessOneMessage();
        }
        // Still inside the measured time, so handling the answers to the closes counts as a cost
        // of the module.
        while (router.ProcessOneMessage() == 0) {
        }
        const double ms = Ms(Clock::now() - start);
        best = best == 0 ? ms : std::min(best, ms);
        LiveWorld::Settle();
    }
    state.counters["ms_64_open_close"] = best;
    // Above 1 the module is slower than the direct calls: 150 ms against 100 ms gives 1.5. Without
    // a straight figure the ratio is left out.
    if (g_straightMs > 0)
        state.counters["x_straight"] = best / g_straightMs;
}
BENCHMARK(BM_OpenedAndClosedThroughTheModule)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A main of its own is needed because the surfaces are QWidgets, which cannot be created
    // without a QApplication.
    return benchsupport::RunOffscreenBenchmarks(argc, argv);
}

#include "RealPlayBench.moc"
