// The live-view, alarm and tour handles on the real router, hub, login and real-time video modules
// and the staged adapters, against devsim. Pictures go to a player library inside the test.
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/handles/TimeBar.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/bus/playback/PlayBackMdl.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/panel/TourPlanList.h"
#include "app/live/panel/TourPlanListItem.h"
#include "app/mainwnd/mediator/DeviceLinks.h"
#include "app/mainwnd/mediator/DeviceMediator.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/media/PlayerSource.h"
#include "app/media/WndInfo.h"
#include "app/plans/MonitorPlanTable.h"
#include "app/plans/MonitorPlanWidget.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/PlanConstants.h"
#include "app/sdk/SdkManager.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/AlarmLinkSource.h"
#include "app/store/MonitorTask.h"
#include "sim/devsim/media/Picture.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/plans/PlansTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/DevsimRig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QDateTime>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <cstring>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

using namespace handletest;

namespace {

// Drives the real command bus against simulated devices and checks what comes out at its edges. A
// request goes from a handle through HubPoster to the hub and on to the router's modules; replies
// and notifications return through the receivers set in SetUp, and the handles then write window
// records and call the recording doubles. Those doubles share one log, so tests wait for a log
// line or for a window record read under the context's lock, not for a fixed time. Bus time is a
// fixed base plus an offset that a test moves by hand. The derived fixtures add decoded pictures
// and device deletion on top of the same wiring.
constexpr int kSkId = 1;
constexpr int kGtId = 2;
constexpr int kKlwId = 3;
constexpr int kPlayerId = 7;
constexpr int64_t kClockBase = 1700000000;
// Doubles as a marker: the login clock's sleep compares the requested time with this value and
// turns a match into a real 2 s sleep, while other login sleeps last 20 ms. Changing how long the
// login module waits means keeping the two in step.
constexpr unsigned long kAutoLoginPassTestMs = 60000;

// Hands requests to the hub and remembers each one's code, device, channel, stream and open mode.
class HubPoster : public IBusPoster {
public:
    using Posted = std::tuple<int, int, int, int, int>;
    explicit HubPoster(CCommandHub& hub) : m_hub(hub) {}
    int PostCommand(COMMAND_MSG* msg) override
    {
        {
            // The fields are copied before the message is handed on, and the inner scope releases
            // the mutex before the hub is called. The mutex is not recursive, so a post made from
            // inside that call on the same thread would otherwise block on itself.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posted.emplace_back(msg->Code, msg->DeviceID, msg->Channel, msg->SubType, msg->Param1);
        }
        return m_hub.PostCommand(msg);
    }
    std::vector<Posted> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swaps in an empty list under the lock, so a call returns just the posts made since the
        // previous call. The tour test uses this to split its requests by stage.
        return std::exchange(m_posted, {});
    }

private:
    CCommandHub& m_hub;
    std::mutex m_mutex;
    std::vector<Posted> m_posted;
};

class HandlesDevsimTest : public ::testing::Test {
protected:
    // One devsim process serves all tests of a suite, and the derived fixtures each get their own
    // run of this function. Device state therefore carries over from test to test, which is why
    // the alarm test switches its alarm off again.
    static void SetUpTestSuite()
    {
        const std::string channels =
            "<Channels count=\"4\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
            "subFps=\"10\"/>";
        // Only the SK device gets a recording schedule, so the playback test has to use it. Two
        // hours cut into 30 minute files come to four files for a full day.
        const std::string record = "<Record days=\"2\" from=\"08:00\" to=\"10:00\" fileMinutes=\"30\"/>";
        rig = new testsupport::DevsimRig(simtest::DeviceXml("SK-NVR-Hall", "SK", "", channels + record) +
                                         simtest::DeviceXml("GT-Lobby", "GT", "", channels) +
                                         simtest::DeviceXml("KLW-DVR-Yard", "KLW", "", channels));
    }

    static void TearDownTestSuite()
    {
        delete rig;
        rig = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(rig->error.empty()) << rig->error;
        deviceList = rig->DeviceList({{kSkId, "SK-NVR-Hall", protocol::kSk, 4, 2},
                                      {kGtId, "GT-Lobby", protocol::kGt, 4, 2},
                                      {kKlwId, "KLW-DVR-Yard", protocol::kKlw, 4, 2}});
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, deviceList.c_str());

        mediatest::ResetFakePlayer();
        players.AddPlayer(kPlayerId);
        // All three protocols decode through the same player id, so a single fake library receives
        // the pictures of every device.
        players.SetDecode(protocol::kSk, kPlayerId);
        players.SetDecode(protocol::kGt, kPlayerId);
        players.SetDecode(protocol::kKlw, kPlayerId);
        NewPlayer::GetInstance();
        // The virtual is asked here and not in a constructor, so a derived fixture's override
        // takes effect.
        if (DecodesPictures())
            stagedPlayers = std::make_unique<media::SdkManagerPlayerSource>(rig->manager);
        // Both branches are cast to the common base because the conditional operator cannot unify
        // the two source types by itself. The reference binds to the fixture's own object, which
        // must outlive the pool.
        const media::PlayerSource& source = stagedPlayers ? static_cast<const media::PlayerSource&>(*stagedPlayers)
                                                          : static_cast<const media::PlayerSource&>(players);
        pool = std::make_unique<CDecodeChannelPool>(source, [] { return int64_t{0}; }, &context);
        pool->CreateChannels(media::kChannelCount);
        // Live windows 0 to 3 draw into the cells of the same index, and ShowsPicture relies on
        // that match. The playback window is also number 0 but belongs to a separate numbering
        // with its own cell.
        for (int n = 0; n < 4; ++n)
            context.SetWndSurface(&cells[n], cells[n].winId(), n);
        context.SetPlaybackWndSurface(&playbackCell, playbackCell.winId(), 0);

        LOGIN_ENVIRONMENT login;
        login.center = &center;
        login.sdk = rig->manager;
        // Time stands still between changes of offset, however long the test really runs. Anything
        // the module measures with this clock moves only when a test changes offset.
        login.clock.now = [this] { return kClockBase + offset.load(); };
        // The auto-login pass waits long enough that the tests' own login requests come first.
        login.autoLoginPassMs = kAutoLoginPassTestMs;
        login.clock.sleep = [](unsigned long ms) { QThread::msleep(ms == kAutoLoginPassTestMs ? 2000 : 20); };
        REALPLAY_ENVIRONMENT live;
        live.center = &center;
        live.sdk = rig->manager;
        live.handles = &CHandleTable::GetInstance();
        live.language = CInitLanguage::GetInstance();
        // Login, live video and the media session share this one time source, so a change of
        // offset reaches them together.
        live.clock.now = login.clock.now;
        // The sleep is real, though shorter than asked, so the module's loops neither spin nor
        // hold up the test. It does not advance the injected clock.
        live.clock.sleep = [](unsigned long) { QThread::msleep(20); };
        live.session.pool = pool.get();
        live.session.center = &center;
        live.session.adapter = [](int protocol) { return rig->manager->GetNetSdk(protocol); };
        live.session.now = live.clock.now;
        PLAYBACK_ENVIRONMENT recorded;
        recorded.store = &store;
        // Takes a copy of the live session's settings, so every field of live.session has to be
        // filled in before this point.
        recorded.session.live = live.session;
        recorded.session.clock = live.clock;
        // Playback windows are looked up in the same process-wide handle table that the live
        // module was given above.
        recorded.session.window = [](int key) { return CHandleTable::GetInstance().Resolve(key); };
        recorded.session.openFile = [](const QString&) {};
        // The factory captures the environments by value because they are locals of SetUp, while
        // the router and its modules live until TearDown. Module ids other than login, live video
        // and playback get an idle module.
        router = std::make_unique<CLogicMdl>([login, live, recorded](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
            if (id == MODULE_LOGIN)
                return new CLoginDeviceMdl(logic, login);
            if (id == MODULE_REALPLAY)
                return new CRealPlayMdl(logic, live);
            if (id == MODULE_PLAYBACK)
                return new CPlayBackMdl(logic, recorded);
            return new CIdleMdl(logic);
        });

        BusClock clock;
        clock.now = [this] { return kClockBase + offset.load(); };
        // The handles' waits return at once, so only a change of offset makes time pass for them.
        clock.sleep = [](unsigned long) {};
        handle = std::make_unique<CRealPlayHandle>(context, center, clock);
        HANDLE_HOST host;
        // Unlike the recording poster of the handle bench, this one passes requests on to the hub,
        // so they reach the modules. The other doubles only record, all into the same log, which
        // keeps their lines in one common order.
        host.poster = &poster;
        host.relay = &relay;
        host.liveView = &liveView;
        host.alarmPages = &alarmPages;
        host.recordIndex = &index;
        handle->SetHost(host);
        alarms = std::make_unique<CAlarmHandle>(context, center, clock);
        alarms->StartThread(handles::kInheritPriority);

        // A message that comes with its request is the reply to a posted command, and one without
        // is a notification the device or a module raised by itself. The handle needs the request
        // to know which open or login the reply belongs to.
        hub.SetReceiver(hub::Receiver::RealPlayHandle, [this](const COMMAND_MSG& msg, const COMMAND_MSG* request) {
            if (request != nullptr)
                handle->OnCommandResult(*request, msg);
            else
                handle->OnNotify(msg);
        });
        hub.SetReceiver(hub::Receiver::AlarmHandle,
                        [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { alarms->PushAlarm(msg); });
        // The text format is part of the tests: the motion test waits for "AlarmNotice 1:3 type
        // 1", meaning device 1 and zero-based channel 3.
        hub.SetReceiver(hub::Receiver::AlarmNotice, [this](const COMMAND_MSG& msg, const COMMAND_MSG*) {
            log.Add(QStringLiteral("AlarmNotice %1:%2 type %3").arg(msg.DeviceID).arg(msg.Channel).arg(msg.SubType));
        });
        playback.SetPoster(&poster);
        // Messages without a request are dropped here. A search reply also leaves a log line with
        // its result code, so a test can wait for "SearchReply 0" before reading the record list.
        hub.SetReceiver(hub::Receiver::PlaybackReply, [this](const COMMAND_MSG& msg, const COMMAND_MSG* request) {
            if (request == nullptr)
                return;
            if (msg.Code == CMD_SEARCH_RECORD)
                log.Add(QStringLiteral("SearchReply %1").arg(msg.Result));
            playback.OnCommandResult(*request, msg);
        });
        // The receivers are all set before the router is connected and the dispatch thread starts,
        // so the first message delivered finds its receiver in place.
        hub.RegisterCallbacks(router.get());
        hub.StartDispatchThread();
        // The main window queues every device for automatic login at start; a login request
        // logs in only a queued device.
        handle->AddAutoLogin(kSkId);
        handle->AddAutoLogin(kGtId);
        handle->AddAutoLogin(kKlwId);
    }

    void TearDown() override
    {
        // The order matters. Stopping the dispatch thread first keeps receivers from running while
        // their targets go away, and the hub lets go of the router before the router is destroyed.
        // Events still queued for the GUI thread are then run while the fixture's members exist.
        hub.StopDispatchThread();
        hub.DetachRouter();
        router.reset();
        alarms.reset();
        QCoreApplication::processEvents();
    }

    // Whether the windows get the staged player library, which decodes devsim's pictures, in
    // place of the recording fake.
    virtual bool DecodesPictures() const { return false; }

    // Waits, with a bound, until a relay line starting with `prefix` was recorded; keeps every line.
    bool WaitLine(const QString& prefix, QString* found = nullptr, int limitMs = 20000)
    {
        // Collects new log lines into seen and searches that list from its oldest entry, so a line
        // gathered by an earlier wait also counts. To wait for a repeat of a line, clear seen
        // first. Matching is by prefix: the trailing space in "SetWndTitle 1 0 " keeps longer
        // numbers from matching.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limitMs) {
            for (const QString& line : log.Take())
                seen << line;
            for (const QString& line : seen) {
                if (line.startsWith(prefix)) {
                    if (found != nullptr)
                        *found = line;
                    return true;
                }
            }
            // The wait runs on the GUI thread, so work queued to that thread can only proceed if
            // events are pumped here. A plain sleep would hold back the very calls the test is
            // waiting for.
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return false;
    }
    // Waits, with a bound, until `done` holds, letting the GUI thread's queued work run.
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limitMs) {
            // The condition is tested before the first pause, so one that already holds returns
            // immediately. It runs again on each turn of about 10 ms and must be cheap and
            // repeatable.
            if (done())
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return false;
    }
    bool WaitRecord(const std::function<bool()>& done, int limitMs = 20000)
    {
        // The lock is taken anew for each check and released between checks, so the dispatch
        // thread can write in the meantime. A predicate that reads several fields sees them from
        // one moment. The mutex is recursive, which lets a predicate call helpers that lock again,
        // as Idle does.
        return WaitUntil([this, &done] {
            // Window records are written on the dispatch thread under the context's lock.
            std::lock_guard<std::recursive_mutex> lock(context.WndLock());
            return done();
        }, limitMs);
    }
    QString Title(int devId, const char* name, int channel)
    {
        // The channel name is read from the data center at the moment of the call. Logging in can
        // replace it with the device's own name, so build the expected title after the login, not
        // before.
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(name), center.GetChannelName(devId, channel));
    }

    // Belongs to the suite and not to one test: set by SetUpTestSuite, and null again after
    // TearDownTestSuite.
    static testsupport::DevsimRig* rig;

    // Members are destroyed in reverse order of declaration, so the handles, router, poster and
    // hub go before the log, store, pool, context and data center they refer to. Keep that order
    // when adding a member.
    CDataCenter center;
    std::string deviceList;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    coretest::TempTree tree;
    CAppContext context{tree.ProgramFolder()};
    mediatest::FakePlayers players;
    std::unique_ptr<media::SdkManagerPlayerSource> stagedPlayers;
    std::unique_ptr<CDecodeChannelPool> pool;
    mediatest::FakeSurface cells[4];
    mediatest::FakeSurface playbackCell;
    CPlaybackStore store;
    // Seconds added to kClockBase. It is atomic because module threads read the clock while the
    // test changes it.
    std::atomic<int64_t> offset{0};
    CallLog log;
    // Lines already taken out of the log, touched only by the test's own thread and so without a
    // lock.
    QStringList seen;
    RecordingRelay relay{log};
    RecordingLiveView liveView{log};
    RecordingAlarmPages alarmPages{log};
    RecordingIndex index{log};
    CCommandHub hub{context};
    HubPoster poster{hub};
    std::unique_ptr<CLogicMdl> router;
    std::unique_ptr<CRealPlayHandle> handle;
    std::unique_ptr<CAlarmHandle> alarms;
    CPlaybackHandle playback{context, center, store, nullptr};
};

testsupport::DevsimRig* HandlesDevsimTest::rig = nullptr;

TEST_F(HandlesDevsimTest, AnOpenOnALoggedOutDeviceLogsInOpensAndTitlesTheWindow)
{
    handle->OpenVideo(kSkId, 2, 1, 0, handles::kOpenByUser);
    // The device is not logged in yet, so the open is parked until the login succeeds. The count
    // is back at 0 once the window has its title.
    EXPECT_EQ(1u, handle->ParkedCount());
    QString title;
    ASSERT_TRUE(WaitLine("SetWndTitle 0 0 ", &title)) << seen.join(" | ").toStdString();
    EXPECT_EQ("SetWndTitle 0 0 " + Title(kSkId, "SK-NVR-Hall", 2), title);
    EXPECT_TRUE(seen.contains("InsertOperateInfo Oper.Device[SK-NVR-Hall]Tip.Login success"));
    EXPECT_TRUE(seen.contains("NotifyDeviceLogined 1"));
    EXPECT_EQ(0u, handle->ParkedCount());
    {
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        const CPlayWndInfo* record = context.GetWndInfo(0);
        EXPECT_EQ(1, record->nState);
        EXPECT_EQ(kSkId, record->nDevID);
        EXPECT_EQ(2, record->nChannelNo);
    }
    CHANNEL_PLAY_STATE play;
    // The key is device id and zero-based channel, so "1:2" is channel 2 of device 1, the one
    // opened above.
    ASSERT_TRUE(center.GetChannelPlayState("1:2", play));
    EXPECT_EQ(1, play.laseOpenBack);

    // The device drops: the user's window waits to be reopened and the device comes back online.
    seen.clear();
    // Earlier lines were cleared from seen just before, so the waits below are not met by lines
    // already collected from the first login.
    ASSERT_EQ(rig->sim.command("drop SK-NVR-Hall"), "OK");
    ASSERT_TRUE(WaitLine("InsertAlarmInfo 7 1"));
    EXPECT_TRUE(seen.contains("StartReconnectTimer"));
    // The flag is polled and not read once, because the record is written on the dispatch thread
    // and may lag behind the log line.
    EXPECT_TRUE(WaitRecord([this] { return context.GetWndInfo(0)->bReconnecting; }));
    ASSERT_TRUE(WaitLine("UpdateDevice 1"));
    EXPECT_EQ(core::kDeviceOnline, center.GetDeviceState(kSkId));
}

TEST_F(HandlesDevsimTest, AFourWindowTourOverTwoDevicesRotatesOnTheInjectedClock)
{
    BusClock clock;
    clock.now = [this] { return kClockBase + offset.load(); };
    clock.sleep = [](unsigned long) {};
    // The tour opens its windows through the fixture's live-view handle. Its thread is not started
    // here; each RunPass call below is one step of the runner, made on the test's thread.
    CProjectCommandHandler tour(context, *handle, clock);
    XMLTask task(1, "rotate", 4);
    task.InitWindows(4);
    for (int w = 0; w < 4; ++w) {
        // Each window gets two entries of 5 s on its own channel number, with the devices in
        // opposite order. Windows 0 and 1 go from the hall to the lobby while windows 2 and 3 go
        // the other way, so one rotation changes the device in all four.
        task.GetWindow(w)->AddChannel(w < 2 ? kSkId : kGtId, w, 1, 5, -1);
        task.GetWindow(w)->AddChannel(w < 2 ? kGtId : kSkId, w, 1, 5, -1);
    }
    tour.Runner().SetTask(task, true);
    tour.Runner().RunPass();
    for (int w = 0; w < 4; ++w) {
        const int device = w < 2 ? kSkId : kGtId;
        ASSERT_TRUE(WaitLine(QStringLiteral("SetWndTitle %1 0 ").arg(w))) << w;
        EXPECT_TRUE(seen.contains(QStringLiteral("SetWndTitle %1 0 %2").arg(w).arg(
            Title(device, device == kSkId ? "SK-NVR-Hall" : "GT-Lobby", w))));
    }
    // Every parked open has its own login: the first of a device logs it in, the others find it
    // online; each is logged as a success.
    EXPECT_EQ(4, seen.filter("Tip.Login success").size());
    EXPECT_TRUE(seen.filter("Tip.Login error").isEmpty());
    seen.clear();
    // At 4 s of the 5 s stay the pass has nothing to change, so window 0 keeps the hall's device.
    offset += 4;
    tour.Runner().RunPass();
    EXPECT_TRUE(WaitRecord([this] { return context.GetWndInfo(0)->nDevID == kSkId; }));
    // This brings the offset to 5, the full stay, and the next pass moves all four windows to
    // their second entry.
    offset += 1;
    tour.Runner().RunPass();
    for (int w = 0; w < 4; ++w) {
        const int device = w < 2 ? kGtId : kSkId;
        // Waits for the complete title, device name included, since the window number alone would
        // not show which of the two entries is on.
        ASSERT_TRUE(WaitLine(QStringLiteral("SetWndTitle %1 0 %2").arg(w).arg(
            Title(device, device == kSkId ? "SK-NVR-Hall" : "GT-Lobby", w))))
            << w;
        EXPECT_TRUE(WaitRecord([this, w] { return context.GetWndInfo(w)->nOpenMode == handles::kOpenByTour; }));
    }
    // The closes are answered through the bus, so the windows become idle some time after this
    // call returns. The check below holds the lock across all four windows.
    tour.Runner().StopMonitor();
    EXPECT_TRUE(WaitRecord([this] {
        for (int w = 0; w < 4; ++w)
            if (context.GetWndInfo(w)->nState != 0)
                return false;
        return true;
    }));
}

// The tour list's runner: passes are driven by the test on the injected clock, not by a thread.
class SteppedTour : public live::ITourRunner {
public:
    // Keeps only a reference, so the command handler that owns the runner must outlive this
    // object.
    explicit SteppedTour(CProcessMonitorProject& runner) : m_runner(runner) {}
    void SetTask(const XMLTask& task, bool closeFirst) override { m_runner.SetTask(task, closeFirst); }
    // Only notes the request, leaving the test to call RunPass itself. StopMonitor does reach the
    // real runner, because that is what closes the tour's windows.
    void StartMonitor() override { started = true; }
    void StopMonitor() override
    {
        started = false;
        m_runner.StopMonitor();
    }
    bool started = false;

private:
    CProcessMonitorProject& m_runner;
};

// The process's data center holds the devices for the tour editor and the live view's tour list;
// its tour store lives in the fixture's scratch tree. Released at the end of the test.
class ProcessStores {
public:
    // Fills the process-wide data center and then points it at the scratch tree, before the tour
    // scheme is loaded, so that tours are read and saved there.
    explicit ProcessStores(const std::string& devices)
        : m_loaded(*CDataCenter::GetInstance(), devices.c_str())
    {
        CDataCenter* process = CDataCenter::GetInstance();
        process->SetProgramFolder(m_loaded.Tree().ProgramFolder());
        process->GetMonitorScheme()->LoadFile(
            m_loaded.Tree().Path(QStringLiteral("User/admin/MonitorScheme.xml")).toUtf8().constData());
    }
    ~ProcessStores()
    {
        // Undoes process-wide state that would leak into later tests. The drop source and the
        // prompt answerer refer to locals of the test, so they must not stay installed. Create
        // this object before the editor and the tour list, so that those are gone before the data
        // center is released.
        APP_RUN_STATE& state = CAppContext::GetInstance()->m_runState;
        state.nTourRunning = 0;
        state.strTaskName.clear();
        CMonitorPlanTable::SetDropSource({});
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        CDataCenter::ReleaseInstance();
    }

private:
    coretest::LoadedDataCenter m_loaded;
};

using Tint = std::pair<int, int>;

// The commonest chroma (U, V) of a planar YUV 4:2:0 picture: the background tint of devsim's
// pictures, which differs per device and channel.
Tint CommonTint(const std::vector<unsigned char>& frame, int width, int height)
{
    // The layout is all luma bytes, then a quarter as many U bytes, then as many V bytes. A 176 by
    // 144 picture has 25344 luma bytes and 6336 of each chroma, 38016 in all.
    const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t chroma = luma / 4;
    // An empty or too short frame, as before the first picture arrives, gives a pair outside the
    // byte range instead of reading past the end.
    if (chroma == 0 || frame.size() < luma + 2 * chroma)
        return {-1, -1};
    std::map<Tint, int> counts;
    for (size_t i = 0; i < chroma; ++i)
        ++counts[{frame[luma + i], frame[luma + chroma + i]}];
    // There is at least one chroma sample here, so the map is not empty and the result can be
    // dereferenced. On a tie the smallest pair wins, as the map is ordered.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The tint of a channel's pictures, drawn by devsim's own picture code.
Tint DevsimTint(const std::string& device, int channel)
{
    // The colour seed is a hash of the device name and zero-based channel, such as
    // "SK-NVR-Hall#0", so the expected tint needs no recorded sample. The size is that of the sub
    // stream, and the planes are joined in the order CommonTint expects.
    devsim::PictureSpec look;
    look.width = 176;
    look.height = 144;
    look.colorSeed = devsim::TextHash(device + "#" + std::to_string(channel));
    devsim::YuvImage image;
    devsim::RenderPicture(look, 0, 1, &image);
    std::vector<unsigned char> frame(image.y);
    frame.insert(frame.end(), image.u.begin(), image.u.end());
    frame.insert(frame.end(), image.v.begin(), image.v.end());
    return CommonTint(frame, image.width, image.height);
}

// Decoding moves a flat colour by a step or two.
bool SameTint(const Tint& a, const Tint& b)
{
    // The tolerance applies to each component by itself: 120 and 123 match, 120 and 124 do not.
    return std::abs(a.first - b.first) <= 3 && std::abs(a.second - b.second) <= 3;
}

// The bus with the staged player library: the frame registry's windows hold devsim's pictures.
class TourPicturesDevsimTest : public HandlesDevsimTest {
protected:
    bool DecodesPictures() const override { return true; }

    // Waits until the registry's window drawing into cell `window` has a picture of the channel.
    bool ShowsPicture(int window, const char* device, int channel)
    {
        // The expected tint is worked out once, outside the polling, since it does not depend on
        // what the window shows.
        const Tint wanted = DevsimTint(device, channel);
        const QWidget* surface = &cells[window];
        return WaitUntil([&] {
            // The window is looked up again on each check. It may not be registered until the open
            // has gone through, and a null result just means waiting longer.
            CWndInfo* info = NewPlayer::GetInstance()->FindWindowOf(surface);
            if (info == nullptr)
                return false;
            int width = 0;
            int height = 0;
            const std::vector<unsigned char> frame = info->LastFrame(&width, &height);
            return SameTint(CommonTint(frame, width, height), wanted);
        });
    }
};

TEST_F(TourPicturesDevsimTest, ATourSavedByTheEditorAndStartedFromTheTourListRotatesItsWindows)
{
    // Declared first so that it is destroyed last, after the editor, the tour list and the other
    // locals that work on the process-wide stores.
    ProcessStores stores(deviceList);
    std::vector<QString> prompts;
    // Answers prompts without showing a dialog, which would block the test, and keeps their texts
    // so that a refused save can be explained or checked.
    TipsDlg::SetAnswerer([&prompts](TipsDlg& prompt) {
        prompts.push_back(prompt.Text());
        return 1;
    });
    QWidget dragSource;
    CMonitorPlanTable::SetDropSource([&dragSource](const QDropEvent*) { return &dragSource; });
    std::vector<std::unique_ptr<CTreeNodeItem>> nodes;

    // The editor: window 1 shows the hall's channel 1 for 10 s, then its channel 2 for 20 s;
    // window 2 the yard's channel 1; sub streams.
    CMonitorTaskList tasks;
    CMonitorPlanWidget editor;
    // Both connections have to exist before the new item is made, since its creation and selection
    // are how the editor learns which task it is editing.
    QObject::connect(&tasks, &CListManageBase::itemCreated, &editor, &CMonitorPlanWidget::newTaskCreated);
    QObject::connect(&tasks, qOverload<CMyListItem*>(&CMyCtrlList::currentItemChanged), &editor,
                     &CMonitorPlanWidget::changeCurrentTask);
    editor.show();
    tasks.newItem();
    editor.nameEdit()->setText(QStringLiteral("Rounds"));
    editor.windowCountBox()->setCurrentIndex(1);  // 4 windows
    editor.streamTypeBox()->setCurrentIndex(1);   // sub stream
    // A dropped channel takes the seconds shown at the time of the drop, so the box is set before
    // each drop: 10 for the hall's channel 0, then 20 for its channel 1.
    editor.secondBox()->setValue(10);
    planstest::DropChannels(editor.windowTable(0), {{kSkId, 0}}, nodes);
    editor.secondBox()->setValue(20);
    planstest::DropChannels(editor.windowTable(0), {{kSkId, 1}}, nodes);
    editor.secondBox()->setValue(10);
    planstest::DropChannels(editor.windowTable(1), {{kKlwId, 0}}, nodes);
    ASSERT_TRUE(editor.SaveCurrentTask()) << (prompts.empty() ? std::string() : prompts.back().toStdString());

    // The live view's tour list starts it.
    BusClock clock;
    clock.now = [this] { return kClockBase + offset.load(); };
    clock.sleep = [](unsigned long) {};
    // Two contexts are in play: the window records are in the fixture's context, while the tour
    // list notes the running task in the process-wide one handed over below.
    CProjectCommandHandler tour(context, *handle, clock);
    SteppedTour runner(tour.Runner());
    live::LIVE_PANEL_DEPS deps;
    deps.context = CAppContext::GetInstance();
    deps.center = CDataCenter::GetInstance();
    deps.handle = handle.get();
    deps.poster = &poster;
    CTourPlanList tourList(nullptr, deps, &runner);
    tourList.Rebuild();
    ASSERT_EQ(tourList.count(), 1);
    // The same button starts and stops the tour. This click sets the task and calls StartMonitor
    // on the stepped runner, which only raises its flag.
    tourList.Row(0)->RunButton()->click();
    ASSERT_TRUE(runner.started);
    EXPECT_EQ(deps.context->m_runState.strTaskName, QByteArray("Rounds"));

    // Drops whatever was posted so far, so the opens examined below come from the first pass
    // alone.
    poster.Take();
    tour.Runner().RunPass();
    // All five fields are compared in one locked check, so a record in the middle of an update is
    // not taken for the finished one. Stream type 2 is the sub stream chosen in the editor.
    const auto showing = [this](int window, int device, int channel) {
        return WaitRecord([this, window, device, channel] {
            const CPlayWndInfo* record = context.GetWndInfo(window);
            return record->nState == 1 && record->nDevID == device && record->nChannelNo == channel &&
                   record->nOpenMode == handles::kOpenByTour && record->nRealPlayType == 2;
        });
    };
    EXPECT_TRUE(showing(0, kSkId, 0));
    EXPECT_TRUE(showing(1, kKlwId, 0));
    // Guards the picture checks: if the two channels had the same tint, ShowsPicture could not
    // tell whether the window had rotated.
    ASSERT_FALSE(SameTint(DevsimTint("SK-NVR-Hall", 0), DevsimTint("SK-NVR-Hall", 1)))
        << "the hall's two channels must be told apart by their pictures";
    EXPECT_TRUE(ShowsPicture(0, "SK-NVR-Hall", 0));
    EXPECT_TRUE(ShowsPicture(1, "KLW-DVR-Yard", 0));
    using Posted = HubPoster::Posted;
    std::vector<Posted> opens;
    // Other requests are filtered out before comparing. Taking the list also empties it, so the
    // later check covers only what is posted after this point.
    for (const Posted& p : poster.Take())
        if (std::get<0>(p) == CMD_OPEN_VIDEO)
            opens.push_back(p);
    EXPECT_EQ(opens, (std::vector<Posted>{{CMD_OPEN_VIDEO, kSkId, 0, 2, handles::kOpenByTour},
                                          {CMD_OPEN_VIDEO, kKlwId, 0, 2, handles::kOpenByTour}}));

    // A running task is not saved.
    EXPECT_FALSE(editor.SaveCurrentTask());
    EXPECT_EQ(prompts.back(), QString::fromUtf8(plans::kStopTaskFirst));

    // The first entry's 10 s are over, so window 0 moves to channel 1. Window 1 has a single entry
    // and stays as it is.
    offset = 10;
    tour.Runner().RunPass();
    EXPECT_TRUE(showing(0, kSkId, 1));
    EXPECT_TRUE(showing(1, kKlwId, 0));
    EXPECT_TRUE(ShowsPicture(0, "SK-NVR-Hall", 1));
    // The hall's channel 1 is reopened only once its close went through, as 20 s allow.
    EXPECT_TRUE(WaitRecord([this] {
        CHANNEL_PLAY_STATE play;
        return !center.GetChannelPlayState(QStringLiteral("1:0"), play) || play.status == 0;
    }));
    // Channel 1 came on at 10 s and stays for 20 s, so at 29 s it is still showing. One second
    // later the list is through and starts again with channel 0.
    offset = 29;
    tour.Runner().RunPass();
    EXPECT_TRUE(showing(0, kSkId, 1));
    offset = 30;
    tour.Runner().RunPass();
    EXPECT_TRUE(showing(0, kSkId, 0));
    EXPECT_TRUE(ShowsPicture(0, "SK-NVR-Hall", 0));
    // Window 2 has one channel: it is never reopened.
    for (const Posted& p : poster.Take()) {
        // Only the hall's device may appear among the opens of the later passes; an open for the
        // yard would mean its window had been started again.
        if (std::get<0>(p) == CMD_OPEN_VIDEO) {
            EXPECT_EQ(std::get<1>(p), kSkId);
        }
    }

    // Stopping from the list closes the tour's windows.
    tourList.Row(0)->RunButton()->click();
    EXPECT_FALSE(runner.started);
    EXPECT_EQ(deps.context->m_runState.nTourRunning, 0);
    EXPECT_TRUE(WaitRecord([this] { return context.GetWndInfo(0)->nState == 0 && context.GetWndInfo(1)->nState == 0; }));
}

TEST_F(HandlesDevsimTest, AMotionAlarmWithALinkageRuleHandsAJobAndANotice)
{
    // The link rules are shared with the alarm handling, which runs on its own thread, so the rule
    // is built completely under the lock before it can be used.
    center.LockAlarmLink();
    CAlarmLinkRule* rule = center.GetAlarmLinkManager()->AddSource(kSkId, 3, 0)->AddRule(1);
    ALARM_LINK_POLICY policy;
    policy.DevID = kSkId;
    policy.Channel = 3;
    rule->AddPolicy(policy);
    center.UnlockAlarmLink();
    // With this setting on, the alarm is also expected to ask for the video dialog, which is
    // checked below as "ShowAlarmVideoDlg".
    center.GetConfig().Modify([](CONFIG_INFO& c) { c.alarm.bPopDialog = true; });

    handle->LoginDevice(kSkId);
    ASSERT_TRUE(WaitLine("NotifyDeviceLogined 1"));
    // The simulator's command counts channels from 1 and the bus from 0, so motion on channel 4
    // arrives as channel 3, the one the rule was made for.
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 4 on"), "OK");
    ASSERT_TRUE(WaitLine("OpenAlarmLinkVideo 1 3"));
    EXPECT_TRUE(seen.contains("ShowAlarmVideoDlg"));
    ASSERT_TRUE(WaitLine("AlarmNotice 1:3 type 1"));
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 4 off"), "OK");
}

TEST_F(HandlesDevsimTest, PlaybackByTimePaintsTheBarFromTheDevicesScheduleAndPlays)
{
    handle->LoginDevice(kSkId);
    ASSERT_TRUE(WaitLine("NotifyDeviceLogined 1"));
    // Uses the real time and not the injected clock, because devsim runs as a separate process
    // that knows nothing of offset.
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    KD_Record_Query_Info query{};
    query.DeviceId = kSkId;
    query.Channel = 0;
    // Three days back covers the two days of recordings in the schedule with a day to spare.
    query.StartTime = static_cast<int>(now - 3 * 86400);
    query.EndTime = static_cast<int>(now);
    query.RecordType = 0xff;
    query.MaxCount = 100;
    // The query has to be stored first, since QueryRecordFiles is given only the id 31 under which
    // it was filed.
    store.SetRecordQuery(31, &query);
    playback.QueryRecordFiles(31, 0);
    ASSERT_TRUE(WaitLine("SearchReply 0"));
    RECORD_LIST list;
    ASSERT_TRUE(store.FindRecordListOf(kSkId, 0, &list));
    ASSERT_GT(list.nCount, 0);

    // The expected bar is painted from the same record list by the same functions the test
    // compares against. It has one 32-bit entry per second of the day, so 09:00 is entry 32400 and
    // 12:00 is entry 43200. The two fixed checks below keep the comparison from passing on an
    // empty bar.
    std::vector<uint32_t> expected(core::kTimeBarSeconds);
    ClearTimeBar(expected.data());
    FillTimeBar(expected.data(), list);
    // devsim records from 08:00 to 10:00 every day: 09:00 is painted, 12:00 is not.
    EXPECT_NE(0x80808080u, expected[9 * 3600]);
    EXPECT_EQ(0x80808080u, expected[12 * 3600]);

    // The count was asserted to be above zero, so there is a first record. Playback covers just
    // that file, from its beginning.
    const KD_Record_Result_Info& first = list.records.front();
    PLAYBACK_PARAM param;
    param.nDeviceId = kSkId;
    param.nChannel = 0;
    param.nWindow = 0;
    param.nRangeStart = first.StartTime;
    param.nPlayStart = first.StartTime;
    param.nRangeEnd = first.EndTime;
    ASSERT_TRUE(playback.PlaybackByTime(param, 0));
    const CPlayWndInfo* record = context.GetPlaybackWndInfo(0);
    {
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        ASSERT_NE(nullptr, record->pTimeBar);
        // Compares the whole bar byte by byte under the lock. It does not wait for the start
        // reply, so the bar must already be painted when PlaybackByTime returns.
        EXPECT_EQ(0, std::memcmp(expected.data(), record->pTimeBar, sizeof(uint32_t) * core::kTimeBarSeconds));
    }
    // The start reply clears the seek-pending flag and leaves the window playing.
    ASSERT_TRUE(WaitRecord([record] { return !record->bWaitStart; }));
    {
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        EXPECT_EQ(2, record->nState);
        EXPECT_EQ(param.nSessionId, record->nSessionID);
    }
    // Stops playback while the dispatch thread is still running, before TearDown takes the bus
    // apart.
    playback.StopAllWindows();
}

// The main window's mediator over the bus links, as the device pages reach it: a deleted device
// goes through the live-video handle. The views' side records the video-group removals.
class DeletingDesk : public mainwnd::IMediatorSignals {
public:
    // Both links hold references, so the poster and the live-video handle must outlive this
    // object. Deleting a device goes to the handle, which closes its windows and logs it out; the
    // other requests are posted to the hub.
    DeletingDesk(CDataCenter& center, HubPoster& poster, CRealPlayHandle& handle)
        : m_links([&poster](COMMAND_MSG* msg) { return poster.PostCommand(msg); },
                  [&handle](int id, int loginHandle, int protocol) {
                      handle.CloseDeviceAndLogout(id, loginHandle, protocol);
                  }),
          mediator(center, m_links, *this)
    {
    }
    void DeviceAdded(long) override {}
    void DeviceDeleted(long, long) override {}
    void DeviceUpdated(long) override {}
    void GroupAdded(long) override {}
    void GroupDeleted(long) override {}
    void GroupEdited(long) override {}
    void TreeItemDeleted(void*, bool) override {}
    void DeviceToPlayback(long, int) override {}
    void DeviceFromPlaybackDeleted(long, long, int) override {}
    // The one signal that matters here: it notes the device id in order of arrival, without
    // removing duplicates, so a device reported twice would show up twice.
    void VideoGroupDeleted(const Video_Channel& channel) override { videoGroupsLeft.push_back(channel.DevID); }
    void GroupInPlaybackEdited(long, int) override {}

    std::vector<int> videoGroupsLeft;

private:
    // Must stay declared before mediator. Members are built in declaration order, and the mediator
    // is given a reference to these links.
    mainwnd::CBusDeviceLinks m_links;

public:
    mainwnd::CDeviceMediator mediator;
};

class DeletedDevicesDevsimTest : public HandlesDevsimTest {
protected:
    // A number of devsim's `stats` line of a device, by its " key=" text; -1 without it.
    static int Stat(const char* device, const std::string& key)
    {
        // Reads the number straight after the key, so " streams=2" gives 2. The leading space in
        // the key keeps it from matching the end of a longer name.
        const std::string stats = rig->sim.command(std::string("stats ") + device);
        const size_t at = stats.find(key);
        return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + key.size());
    }
    bool WaitDevsim(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        // Checks at least once and gives up after 20 s. Unlike WaitRecord it holds no window lock,
        // so the bus can go on working during the round trip to devsim.
        while (!done()) {
            if (timer.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return true;
    }
    // Opens `channel` of a device in `window` and waits until the window shows it.
    void Open(int devId, const char* name, int channel, int window)
    {
        handle->OpenVideo(devId, channel, 1, window, handles::kOpenByUser);
        // The title names the channel as the device does once it is logged in.
        ASSERT_TRUE(WaitLine(QStringLiteral("SetWndTitle %1 0 %2:").arg(window).arg(QLatin1String(name))))
            << seen.join(" | ").toStdString();
        // The title and the record are waited for separately, since a title line alone does not
        // prove that the record says playing.
        ASSERT_TRUE(WaitRecord([this, window] { return context.GetWndInfo(window)->nState == 1; }));
    }
    bool Idle(int window)
    {
        // Takes the lock itself, so it can be called alone or from inside WaitRecord. Idle means
        // not playing and also no longer tied to a device.
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        const CPlayWndInfo* record = context.GetWndInfo(window);
        return record->nState == 0 && record->nDevID == 0;
    }
    DEVICE_INFO Record(int devId)
    {
        DEVICE_INFO copy;
        // Only reads: the callback copies the record and changes nothing. The copy stays usable
        // after the device has been deleted from the data center.
        center.EditDevice(devId, [&copy](DEVICE_INFO& d) { copy = d; });
        return copy;
    }
    QByteArray DeviceFile()
    {
        // Saves first, so the bytes returned reflect the data center's present list and not an
        // earlier state of the file.
        EXPECT_EQ(0, center.SaveDeviceFile());
        QFile file(loaded->DeviceFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void SetUp() override
    {
        // The base set-up has to run first, because it creates the handle the desk refers to.
        HandlesDevsimTest::SetUp();
        desk = std::make_unique<DeletingDesk>(center, poster, *handle);
    }

    std::unique_ptr<DeletingDesk> desk;
};

TEST_F(DeletedDevicesDevsimTest, ADeletedDeviceShowingInTwoWindowsLeavesThemIdleAndDevsimWithoutItsSession)
{
    Open(kSkId, "SK-NVR-Hall", 0, 0);
    Open(kSkId, "SK-NVR-Hall", 1, 1);
    Open(kGtId, "GT-Lobby", 0, 2);
    // Both of the hall's streams are confirmed on the device's side before the deletion, so the
    // zero checked afterwards is a real change.
    ASSERT_EQ(2, Stat("SK-NVR-Hall", " streams="));
    seen.clear();

    desk->mediator.DeleteDevice(Record(kSkId));
    EXPECT_TRUE(WaitLine("ResetWnd 0 0"));
    EXPECT_TRUE(WaitLine("ResetWnd 1 0"));
    EXPECT_TRUE(WaitRecord([this] { return Idle(0) && Idle(1); }));
    // The logout reaches devsim some time after the windows are idle, so the session count is
    // polled. Once it is 0, the stream count is read without a further wait.
    EXPECT_TRUE(WaitDevsim([] { return Stat("SK-NVR-Hall", " sessions=") == 0; }))
        << rig->sim.command("stats SK-NVR-Hall");
    EXPECT_EQ(0, Stat("SK-NVR-Hall", " streams="));
    // The other device's window plays on.
    EXPECT_FALSE(Idle(2));
    EXPECT_EQ(1, Stat("GT-Lobby", " streams="));
    // The device was showing in two windows but is reported once, as the removal concerns the
    // device and not each window.
    EXPECT_EQ(std::vector<int>{kSkId}, desk->videoGroupsLeft);
    EXPECT_FALSE(DeviceFile().contains("SK-NVR-Hall"));
}

TEST_F(DeletedDevicesDevsimTest, ADeletedGroupDoesSoForEveryDeviceBelowIt)
{
    Open(kSkId, "SK-NVR-Hall", 0, 0);
    Open(kGtId, "GT-Lobby", 1, 1);
    seen.clear();

    ORG_INFO root;
    // All devices lie below the root group, so deleting it covers the yard's device too, although
    // this test opened no window on it.
    ASSERT_EQ(0, center.GetGroup(core::kRootGroupId, root));
    desk->mediator.DeleteGroup(root);
    EXPECT_TRUE(WaitRecord([this] { return Idle(0) && Idle(1); }));
    for (const char* name : {"SK-NVR-Hall", "GT-Lobby", "KLW-DVR-Yard"}) {
        EXPECT_TRUE(WaitDevsim([name] { return Stat(name, " sessions=") == 0; })) << rig->sim.command(std::string("stats ") + name);
        EXPECT_EQ(0, Stat(name, " streams=")) << name;
    }
    std::vector<int> left = desk->videoGroupsLeft;
    // Sorted because the order in which the group's devices are deleted is not part of what is
    // checked; each id must appear exactly once.
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<int>{kSkId, kGtId, kKlwId}), left);
    const QByteArray file = DeviceFile();
    EXPECT_FALSE(file.contains("SK-NVR-Hall"));
    EXPECT_FALSE(file.contains("GT-Lobby"));
}

}  // namespace
