// Alarm linkage against devsim on the real router, hub, login and real-time video modules: a
// device's alarm opens its camera in the alarm pop-up, plays one sound, asks for one snapshot,
// and the window closes when its stay runs out on the injected clock.
#include "app/alarm/AlarmConstants.h"
#include "app/alarm/AlarmLinkageForm.h"
#include "app/alarm/AlarmLinkagePage.h"
#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeForm.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmPagesLink.h"
#include "app/alarm/AlarmSourceList.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ProtocolIds.h"
#include "app/mainwnd/mediator/Notices.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/MediaConstants.h"
#include "app/media/NewPlayer.h"
#include "app/sdk/SdkManager.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/AlarmLinkSource.h"
#include "app/store/LogDatabase.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/alarm/LinkageTestBench.h"
#include "tests/app/bus/handles/HandleDoubles.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/DevsimRig.h"

#include <Mosaro.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QElapsedTimer>
#include <QComboBox>
#include <QMetaObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace handletest;

namespace {

// Ids that the device list built in `SetUp` gives to the two simulated devices. Log lines carry
// them too, so `NotifyDeviceLogined 1` is the hall's login.
constexpr int kSkId = 1;
constexpr int kGtId = 2;
constexpr int kPlayerId = 7;
// Counted from zero: messages, the window table and the log lines carry 2, while devsim's command
// and the notice text say 3.
constexpr int kChannel = 2;  // devsim's motion input 3
// Seconds an alarm window stays open. The tests step the clock to one second either side of it, 29
// and 31.
constexpr int kStay = 30;
constexpr int kChannelNode = 2;  // a channel's node in the device tree
// Zero point of the injected clock. The time seen by the modules is this plus `offset`, so an
// offset of 31 reads as 1700000031.
constexpr int64_t kClockBase = 1700000000;
constexpr unsigned long kAutoLoginPassTestMs = 60000;
constexpr unsigned long kSliceMs = 20;

// Hands requests to the hub and counts them by command code and device.
class CountingPoster : public IBusPoster {
public:
    explicit CountingPoster(CCommandHub& hub) : m_hub(hub) {}
    // The code and device are noted before the hub takes the message, so a request is already
    // counted when its effects appear. The lock is released before the call into the hub, so
    // nothing the hub does there can meet `m_mutex` held by this thread.
    int PostCommand(COMMAND_MSG* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_posted.emplace_back(msg->Code, msg->DeviceID);
        }
        return m_hub.PostCommand(msg);
    }
    // Requests of `code`, for every device when `devId` is 0.
    int Count(int code, int devId = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count_if(m_posted.begin(), m_posted.end(), [&](const std::pair<int, int>& p) {
            return p.first == code && (devId == 0 || p.second == devId);
        }));
    }

private:
    CCommandHub& m_hub;
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_posted;
};

// Sets a devsim switch for one test and puts it back at the end, whatever the test's outcome.
class DevsimSwitch {
public:
    DevsimSwitch(simtest::DevsimProcess& sim, std::string command, bool on) : m_sim(sim), m_command(std::move(command))
    {
        // A constructor cannot use gtest's fatal assertions, so the reply is kept in `ok` and the
        // test asserts it.
        ok = m_sim.command(m_command + (on ? " on" : " off")).substr(0, 2) == "OK";
    }
    // Runs when an assertion leaves the test early as well. The disk test also uses it as a step:
    // the end of the scope is what empties the disk.
    ~DevsimSwitch() { m_sim.command(m_command + " off"); }
    bool ok = false;

private:
    simtest::DevsimProcess& m_sim;
    std::string m_command;
};

// Joins real modules, handles and alarm views on one hub. Hub receivers pass a device's alarm to
// the alarm handle and to the two notice views. The pop-up's requests go through `poster` back
// into the hub, and their results return to `handle`. The tests act as the GUI thread, so slots
// queued by the dispatch thread run when `Wait` or `Pump` processes events. Time for the linkage
// stands still until a test moves `offset`.
class AlarmDevsimTest : public ::testing::Test {
protected:
    // One simulator serves the whole suite, so its counters carry over from test to test. Both
    // devices get four channels, the number that `SetUp` repeats in the device list.
    static void SetUpTestSuite()
    {
        const std::string channels =
            "<Channels count=\"4\" width=\"352\" height=\"288\" fps=\"25\" subWidth=\"176\" subHeight=\"144\" "
            "subFps=\"10\"/>";
        rig = new testsupport::DevsimRig(simtest::DeviceXml("SK-NVR-Hall", "SK", "", channels) +
                                         simtest::DeviceXml("GT-Lobby", "GT", "", channels));
    }

    static void TearDownTestSuite()
    {
        delete rig;
        rig = nullptr;
    }

    void SetUp() override
    {
        // A failed assertion here skips the test body, but gtest still calls `TearDown`.
        ASSERT_TRUE(rig->error.empty()) << rig->error;
        deviceList = rig->DeviceList({{kSkId, "SK-NVR-Hall", protocol::kSk, 4, 2}, {kGtId, "GT-Lobby", protocol::kGt, 4, 2}});
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, deviceList.c_str());

        // Tests compare exact numbers of recorded player calls, so each begins with an empty
        // record.
        mediatest::ResetFakePlayer();
        players.AddPlayer(kPlayerId);
        // Both protocols decode through the same fake player, so a snapshot shows up in one record
        // whichever device the camera is on.
        players.SetDecode(protocol::kSk, kPlayerId);
        players.SetDecode(protocol::kGt, kPlayerId);
        NewPlayer::GetInstance();
        // The pool's own clock stays at zero, so moving `offset` ages the alarm windows without
        // ageing anything in the pool.
        pool = std::make_unique<CDecodeChannelPool>(players, [] { return int64_t{0}; }, &context);
        pool->CreateChannels(media::kChannelCount);
        // These four surfaces belong to the live view. The pop-up has its own cells, which
        // `DecodersDrawingOn` looks up through the dialog's grid.
        for (int n = 0; n < 4; ++n)
            context.SetWndSurface(&cells[n], cells[n].winId(), n);

        // One clock is shared by the modules, the dialog, the log and the notice bar, so a single
        // store to `offset` moves them together. It is atomic because the test thread writes it
        // while other threads read it.
        const std::function<int64_t()> now = [this] { return kClockBase + offset.load(); };
        LOGIN_ENVIRONMENT login;
        login.center = &center;
        login.sdk = rig->manager;
        login.clock.now = now;
        // The automatic login pass comes round once a minute, so within a test a device queued
        // for it logs in only when asked; every wait ends within a short slice of the stop.
        login.autoLoginPassMs = kAutoLoginPassTestMs;
        login.clock.stopSliceMs = kSliceMs;
        login.clock.sleep = [](unsigned long ms) { QThread::msleep(ms); };
        REALPLAY_ENVIRONMENT live;
        live.center = &center;
        live.sdk = rig->manager;
        live.handles = &CHandleTable::GetInstance();
        live.language = CInitLanguage::GetInstance();
        live.clock.now = now;
        // The requested length is ignored: each wait takes 20 ms of real time, since the injected
        // clock does not advance by itself.
        live.clock.sleep = [](unsigned long) { QThread::msleep(20); };
        live.session.pool = pool.get();
        live.session.center = &center;
        live.session.adapter = [](int protocol) { return rig->manager->GetNetSdk(protocol); };
        live.session.now = now;
        // Both environments are captured by value, so the factory does not depend on the locals of
        // `SetUp` when the router calls it. Modules other than login and real-time video are idle
        // ones.
        router = std::make_unique<CLogicMdl>([login, live](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
            if (id == MODULE_LOGIN)
                return new CLoginDeviceMdl(logic, login);
            if (id == MODULE_REALPLAY)
                return new CRealPlayMdl(logic, live);
            return new CIdleMdl(logic);
        });

        BusClock clock;
        clock.now = now;
        clock.sleep = [](unsigned long) {};
        handle = std::make_unique<CRealPlayHandle>(context, center, clock);

        ALARM_LINK_SEAMS seams;
        seams.post = [this](COMMAND_MSG* msg) { return poster.PostCommand(msg); };
        // An open that has to wait for a login is parked in the same handle that receives the
        // login's result, which lets that handle take it up again.
        seams.park = [this](const COMMAND_MSG& open) { return handle->SaveContext(open); };
        seams.now = now;
        // The sound callback just counts, so a test can tell one alarm sound from two without
        // audio.
        dialog = std::make_unique<CAlarmVideoDlg>(nullptr, context, center, seams,
                                                  [this](const QString&) { ++sounds; }, tree.ProgramFolder());
        pages = std::make_unique<CAlarmPagesLink>(dialog.get(), nullptr);

        logSettings.strUserName = QStringLiteral("admin");
        database = std::make_unique<CLogDatabase>([this] { return logSettings; }, logDir.path(),
                                                  store::StoreClock{now, [](unsigned long) { QThread::msleep(1); }});
        ASSERT_TRUE(database->Open());
        // Stopped so that no background clean-up runs beside the tests' row counts.
        database->StopPurgeThread();
        database->CreateTables();
        // Prompts are answered at once instead of waiting for a user, and their text is kept, so a
        // test can check that none appeared.
        TipsDlg::SetAnswerer([this](TipsDlg& tips) {
            prompts << tips.Text();
            return 1;
        });
        notices = std::make_unique<CAlarmNoticeWidget>(nullptr, context, center, [this] { return database.get(); });
        bar = std::make_unique<CAlarmNoticeBar>(nullptr, context, center, now);

        HANDLE_HOST host;
        host.poster = &poster;
        host.relay = &relay;
        host.liveView = &liveView;
        host.alarmPages = pages.get();
        host.recordIndex = &index;
        // The host holds plain pointers to fixture members, so they must be in place before the
        // hub begins to deliver messages to the handle.
        handle->SetHost(host);
        alarms = std::make_unique<CAlarmHandle>(context, center, clock);
        // Started before the hub's receivers are set, so the handle is running by the time
        // `PushAlarm` can be called.
        alarms->StartThread(handles::kInheritPriority);

        // A message with a request is the answer to that request. One without is an event the
        // device or module raised by itself.
        hub.SetReceiver(hub::Receiver::RealPlayHandle, [this](const COMMAND_MSG& msg, const COMMAND_MSG* request) {
            if (request != nullptr)
                handle->OnCommandResult(*request, msg);
            else
                handle->OnNotify(msg);
        });
        hub.SetReceiver(hub::Receiver::AlarmHandle,
                        [this](const COMMAND_MSG& msg, const COMMAND_MSG*) { alarms->PushAlarm(msg); });
        // As the main window does: the notice is filled on the dispatch thread, the information
        // dialog and the bar take it on the GUI thread.
        hub.SetReceiver(hub::Receiver::AlarmNotice, [this](const COMMAND_MSG& msg, const COMMAND_MSG*) {
            // `WaitLine` looks for this text. It is written before the notice is filled, so it
            // proves that the alarm arrived, not that a row is on screen; the tests wait for the
            // row count separately.
            log.Add(QStringLiteral("AlarmNotice %1:%2 type %3").arg(msg.DeviceID).arg(msg.Channel).arg(msg.SubType));
            ALARM_NOTICE_ITEM* item = context.AllocAlarmNotice();
            // With no notice item to fill, the alarm gets no row and no bar text.
            if (item == nullptr)
                return;
            mainwnd::FillNotice(*item, msg, true);
            // Just the id crosses to the GUI thread, and each view finds the item by it.
            const long id = item->nID;
            // Called from the dispatch thread, this queues the slot to the widget's own thread, so
            // it runs at the next `processEvents`.
            QMetaObject::invokeMethod(notices.get(), [this, id] { notices->slot_InsertOneAlarmToTalbe(id); });
            QMetaObject::invokeMethod(bar.get(), [this, id] { bar->slot_InsertOneAlarmToTalbe(id); });
        });
        // Delivery begins last, when the receivers and everything they use have been built.
        hub.RegisterCallbacks(router.get());
        hub.StartDispatchThread();
        // The main window queues every device for automatic login at start; a login request
        // logs in only a queued device.
        handle->AddAutoLogin(kSkId);
        handle->AddAutoLogin(kGtId);
    }

    void TearDown() override
    {
        // Delivery stops first, then the hub lets go of the router, and then the router goes. In
        // another order a message could reach an object already destroyed.
        hub.StopDispatchThread();
        hub.DetachRouter();
        router.reset();
        alarms.reset();
        // A stream's first picture queues its cell to the GUI thread; that must run while the
        // pop-up's cells still stand.
        QCoreApplication::processEvents();
        pages.reset();
        dialog.reset();
        // Events still queued after the pop-up has gone run here, while the bar and the notice
        // view exist.
        QCoreApplication::processEvents();
        bar.reset();
        notices.reset();
        // The answerer captures this fixture, so it must not outlast it.
        TipsDlg::SetAnswerer(TipsDlg::Answerer());
        // Null when `SetUp` failed before creating it.
        if (database)
            database->Close();
    }

    // A rule on the hall's motion input made on the linkage page as a user makes it: a camera (by
    // default the input's own) in window 1 for `kStay` seconds, with a snapshot and a sound.
    void AddRule(int cameraDevId = kSkId)
    {
        prompts.clear();
        // Inside this function `tree` is the device model and hides the fixture's temporary folder
        // of the same name.
        CMyDeviceListModel tree(&center);
        // Replaces the source picker: it answers with the hall's motion input at once. The same
        // three values are the key used to find the saved source below.
        CAlarmSourceList list(nullptr, context, center, [](QWidget*, int& devId, int& channel, int& type) {
            devId = kSkId;
            channel = kChannel;
            type = kLinkVideoChannel;
            return true;
        });
        CAlarmLinkagePage page(nullptr, context, center, &tree);
        // The list tells the page which source to show, and the page's save goes back to the list.
        // The connections come before `newItem` so that signals it raises reach the page.
        QObject::connect(&list, &CAlarmSourceList::sig_ShowCurrentAlarmLinkInfo, &page,
                         &CAlarmLinkagePage::slot_ShowCurrentAlarmLinkInfo);
        QObject::connect(&list, &CAlarmSourceList::sig_ShowAlarmPage, &page, &CAlarmLinkagePage::slot_ShowAlarmPage);
        QObject::connect(&page, &CAlarmLinkagePage::sig_saveAlarmSource, &list, &CAlarmSourceList::slot_saveAlarmSource);
        list.newItem();
        Ui_CAlarmLinkagePage& ui = *page.Form();
        ui.m_editStayTime->setText(QString::number(kStay));
        const QModelIndex camera = linkagetest::FindNode(tree, kChannelNode, cameraDevId, kChannel);
        ASSERT_TRUE(camera.isValid());
        // The view's signal is raised directly, so the camera is chosen without a visible tree or
        // mouse events.
        emit ui.m_treeDevice->doubleClicked(camera);
        ui.m_btnSound->setChecked(true);
        ui.m_btnAlarmCap->setChecked(true);
        ui.m_btnSave->click();
        // Any prompt here means the page objected to the input.
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join(" | ").toStdString();

        // The lock covers both the search and the reading of the rule. The policy is copied out
        // and the assertions follow the unlock, because a failing `ASSERT_TRUE` returns at once
        // and would leave the lock held.
        center.LockAlarmLink();
        CAlarmLinkSource* source = center.GetAlarmLinkManager()->FindSource(kSkId, kChannel, kLinkVideoChannel);
        CAlarmLinkRule* rule = source != nullptr ? source->FindRule(kLinkMotion) : nullptr;
        ALARM_LINK_POLICY policy;
        const bool made = rule != nullptr && rule->FirstPolicy(policy) == 0;
        center.UnlockAlarmLink();
        ASSERT_TRUE(made);
        // Windows are counted from zero, so window 1 on the page is stored as 0.
        EXPECT_EQ(0, policy.window);
        EXPECT_EQ(kStay, policy.stayTime);
        center.GetConfig().Modify([](CONFIG_INFO& c) { c.alarm.bPopDialog = true; });
    }

    // Polls in real time until `done` holds. Each round moves new log lines into `seen`, tests the
    // condition under the window lock, then runs the queued GUI slots. The lock is recursive, so
    // `done` may call helpers that take it again.
    bool Wait(const std::function<bool()>& done, int limitMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limitMs) {
            for (const QString& line : log.Take())
                seen << line;
            {
                std::lock_guard<std::recursive_mutex> lock(context.WndLock());
                if (done())
                    return true;
            }
            // Runs after the window lock is released, so slots and other threads can use the
            // window table between polls.
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return false;
    }
    // `seen` keeps its lines for the whole test, so a line that came earlier satisfies the wait at
    // once. A second identical alarm therefore needs another sign, such as the new `tAlarmStart`.
    bool WaitLine(const QString& prefix)
    {
        return Wait([this, prefix] {
            return std::any_of(seen.begin(), seen.end(), [&](const QString& l) { return l.startsWith(prefix); });
        });
    }
    // A figure of devsim's stats line for a device.
    static int Stat(const char* device, const std::string& name)
    {
        const std::string stats = rig->sim.command(std::string("stats ") + device);
        const std::string key = " " + name + "=";
        const size_t at = stats.find(key);
        return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + key.size());
    }
    static int OpenStreams(const char* device = "SK-NVR-Hall") { return Stat(device, "streams"); }
    // Logs the hall in and raises its motion input.
    void RaiseMotion()
    {
        handle->LoginDevice(kSkId);
        ASSERT_TRUE(WaitLine("NotifyDeviceLogined 1"));
        ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 3 on").substr(0, 2), "OK");
        ASSERT_TRUE(WaitLine(QStringLiteral("AlarmNotice 1:%1 type %2").arg(kChannel).arg(alarms::kMotion)));
    }
    // Zero until the stream is up. Another thread may stamp it, hence the lock.
    uint32_t AlarmStart()
    {
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        return context.GetAlarmWndInfo(0)->tAlarmStart;
    }
    QTableWidget* NoticeTable() const { return notices->Form()->m_tableAlarm; }
    int MotionRowsInLog() { return RowsInLog(alarms::kMotion); }
    // Rows still waiting to be written are flushed before the query. The time range is open from 0
    // to the largest 32-bit value, so the clock plays no part, and the 16 places exceed the four
    // rows the disk test reaches.
    int RowsInLog(int type)
    {
        notices->FlushLog();
        std::vector<ALARM_NOTICE_ITEM> out(16);
        ALARM_LOG_QUERY query;
        query.nAlarmType = type;
        query.tFrom = 0;
        query.tTo = std::numeric_limits<int32_t>::max();
        query.nLimit = static_cast<int>(out.size());
        query.pResult = out.data();
        return database->QueryAlarms(query);
    }
    // How many decode channels draw on the pop-up's cell.
    int DecodersDrawingOn(int window)
    {
        void* surface = dialog->Grid()->GetHWND(window);
        int count = 0;
        for (int port = 0; port < media::kChannelCount; ++port) {
            CDecodeChannel* channel = pool->GetChannel(port);
            if (channel != nullptr && channel->HasWindow(surface))
                ++count;
        }
        return count;
    }
    // Lets the dialog's one-second pass and the bus run for a while.
    void Pump(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

    static testsupport::DevsimRig* rig;

    // Order matters here, as members are built from the top and destroyed from the bottom: `tree`
    // precedes `context`, which reads its folder, `log` precedes the recorders that write to it,
    // and `hub` precedes `poster`, which keeps a reference to it.
    CDataCenter center;
    std::string deviceList;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    coretest::TempTree tree;
    CAppContext context{tree.ProgramFolder()};
    mediatest::FakePlayers players;
    std::unique_ptr<CDecodeChannelPool> pool;
    mediatest::FakeSurface cells[4];
    std::atomic<int64_t> offset{0};
    std::atomic<int> sounds{0};
    CallLog log;
    QStringList seen;
    RecordingRelay relay{log};
    RecordingLiveView liveView{log};
    RecordingIndex index{log};
    CCommandHub hub{context};
    CountingPoster poster{hub};
    std::unique_ptr<CLogicMdl> router;
    std::unique_ptr<CRealPlayHandle> handle;
    std::unique_ptr<CAlarmVideoDlg> dialog;
    std::unique_ptr<CAlarmPagesLink> pages;
    std::unique_ptr<CAlarmHandle> alarms;
    QTemporaryDir logDir;
    LOG_DB_SETTINGS logSettings;
    std::unique_ptr<CLogDatabase> database;
    std::unique_ptr<CAlarmNoticeWidget> notices;
    std::unique_ptr<CAlarmNoticeBar> bar;
    QStringList prompts;
};

testsupport::DevsimRig* AlarmDevsimTest::rig = nullptr;

// Follows one alarm at clock 1700000000 with a stay of 30: still open at +29, closed at +31, with
// one open, one sound and one snapshot in between.
TEST_F(AlarmDevsimTest, AMotionAlarmOpensItsCameraOnceAndTheStayCloses)
{
    AddRule();
    handle->LoginDevice(kSkId);
    ASSERT_TRUE(WaitLine("NotifyDeviceLogined 1"));
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 3 on").substr(0, 2), "OK");
    ASSERT_TRUE(WaitLine(QStringLiteral("AlarmNotice 1:%1 type %2").arg(kChannel).arg(alarms::kMotion)))
        << seen.join(" | ").toStdString();
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->nState == 1; })) << seen.join(" | ").toStdString();
    {
        std::lock_guard<std::recursive_mutex> lock(context.WndLock());
        const CPlayWndInfo* cell = context.GetAlarmWndInfo(0);
        EXPECT_EQ(kSkId, cell->nDevID);
        EXPECT_EQ(kChannel, cell->nChannelNo);
        EXPECT_EQ(alarms::kAlarmWindowKind, cell->nOpenMode);
        EXPECT_EQ(kStay, cell->nAlarmStay);
        // The rule has one policy, for window 0, so the other cells must remain idle.
        for (int n = 1; n < alarms::kAlarmWindows; ++n)
            EXPECT_EQ(0, context.GetAlarmWndInfo(n)->nState) << n;
    }
    ASSERT_TRUE(Wait([this] { return NoticeTable()->rowCount() == 1; }));
    const QString row = NoticeTable()->item(0, 1)->text();
    EXPECT_TRUE(row.contains(QStringLiteral("[SK-NVR-Hall]")) && row.contains(QStringLiteral("[3]"))) << row.toStdString();
    EXPECT_EQ(QColor(Qt::red), NoticeTable()->item(0, 0)->foreground().color());
    // Advances the bar by hand, so the test need not wait for its next turn.
    bar->slot_nextItem();
    EXPECT_TRUE(bar->RollingText().contains(QStringLiteral("SK-NVR-Hall"))) << bar->RollingText().toStdString();
    EXPECT_EQ(1, MotionRowsInLog());
    // The window's state shows that the cell was claimed; devsim's count shows that a stream is
    // really running.
    ASSERT_TRUE(Wait([this] { return OpenStreams() == 1; }));
    // Gives a duplicate sound, snapshot or open time to show before the exact counts are checked.
    Pump(200);
    EXPECT_EQ(1, sounds.load());
    EXPECT_EQ(1u, mediatest::FakePlayerCalls("PlayApi_CatchPic").size());
    EXPECT_EQ(1, poster.Count(CMD_OPEN_VIDEO));
    // The pictures go to the pop-up's first cell.
    EXPECT_EQ(1, DecodersDrawingOn(0));

    // The alarm's end reopens nothing.
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 3 off").substr(0, 2), "OK");
    Pump(1500);
    EXPECT_EQ(1, poster.Count(CMD_OPEN_VIDEO));
    EXPECT_EQ(1, sounds.load());
    EXPECT_EQ(1u, mediatest::FakePlayerCalls("PlayApi_CatchPic").size());
    EXPECT_EQ(1, OpenStreams());
    // The end of a motion alarm adds no row, unlike the end of a full disk in the last test.
    EXPECT_EQ(1, NoticeTable()->rowCount());
    EXPECT_EQ(1, MotionRowsInLog());

    // One second short of the stay the window stays; past it the pass closes it and the stream ends.
    offset = kStay - 1;
    Pump(1500);
    EXPECT_EQ(0, poster.Count(CMD_CLOSE_VIDEO_BY_WND));
    // One second past the stay, not equal to it: the pass closes a window when more than the stay
    // has elapsed.
    offset = kStay + 1;
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->nState == 0; }));
    EXPECT_EQ(1, poster.Count(CMD_CLOSE_VIDEO_BY_WND));
    EXPECT_TRUE(Wait([this] { return OpenStreams() == 0; }));
    EXPECT_EQ(0, DecodersDrawingOn(0));

    // The log search over the device's third channel finds the one motion row.
    notices->slot_ChangeBtnSelect(alarms::kViewSearch);
    Ui_CAlarmNoticeWidget* ui = notices->Form();
    // The type list is picked by position, and the alarm type itself serves as that position.
    ui->m_cmbAlarmType->setCurrentIndex(alarms::kMotion);
    ui->m_cmbDevice->setCurrentIndex(ui->m_cmbDevice->findData(kSkId));
    // Called directly so that the channel list belongs to the hall before a channel is picked from
    // it.
    notices->slot_cmbDevChange(ui->m_cmbDevice->currentIndex());
    ui->m_cmbChannel->setCurrentIndex(kChannel);
    // The range runs from a day before the earlier of the real and injected times to a day after
    // the later, so it covers a row stamped by either clock. With the real time later, it begins
    // at 1699913600.
    const int64_t real = QDateTime::currentSecsSinceEpoch();
    ui->m_timeBeg->setDateTime(QDateTime::fromSecsSinceEpoch(std::min(real, kClockBase) - 86400));
    ui->m_timeEnd->setDateTime(QDateTime::fromSecsSinceEpoch(std::max(real, kClockBase) + 86400));
    prompts.clear();  // the view's user list finds no users folder in the test's tree
    notices->slot_btnSearchClicked();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(" | ").toStdString();
    ASSERT_EQ(1, NoticeTable()->rowCount());
    EXPECT_TRUE(NoticeTable()->item(0, 1)->text().contains(QStringLiteral("[3]")));
}

// The first alarm alone would expire after +30. The repeat at +20 restarts the count: at +35 its
// age is 15 and the window stays, at +51 its age is 31 and it closes.
TEST_F(AlarmDevsimTest, ARepeatedAlarmRestartsTheCountdownWithoutANewOpen)
{
    AddRule();
    RaiseMotion();
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->nState == 1; }));
    // The state is set before the stream is up. Moving the clock before this stamp would let the
    // first open take the later time and spoil the comparison.
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->tAlarmStart != 0; }));
    EXPECT_EQ(static_cast<uint32_t>(kClockBase), AlarmStart());

    offset = 20;
    // The input is dropped first so that the second `on` is a new alarm.
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 3 off").substr(0, 2), "OK");
    ASSERT_EQ(rig->sim.command("alarm SK-NVR-Hall motion 3 on").substr(0, 2), "OK");
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->tAlarmStart == kClockBase + 20; }));
    EXPECT_EQ(1, poster.Count(CMD_OPEN_VIDEO));

    // Past the first alarm's stay, inside the second's: still open.
    offset = kStay + 5;
    Pump(1500);
    EXPECT_EQ(1, context.GetAlarmWndInfo(0)->nState);
    EXPECT_EQ(0, poster.Count(CMD_CLOSE_VIDEO_BY_WND));
    offset = 20 + kStay + 1;
    EXPECT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->nState == 0; }));
    EXPECT_EQ(1, poster.Count(CMD_OPEN_VIDEO));
    // One snapshot with the open, one asked for by the repeat.
    EXPECT_EQ(1, poster.Count(CMD_CAPTURE));
    EXPECT_EQ(2u, mediatest::FakePlayerCalls("PlayApi_CatchPic").size());
}

// A policy's camera on a device not logged in: the open waits for the device's login and
// follows it.
TEST_F(AlarmDevsimTest, APolicyCameraOfflineIsLoggedInThenOpened)
{
    AddRule(kGtId);
    RaiseMotion();
    // Counted for the lobby alone, so the hall's login in `RaiseMotion` cannot satisfy it.
    ASSERT_TRUE(Wait([this] { return poster.Count(CMD_LOGIN_DEVICE, kGtId) == 1; }));
    ASSERT_TRUE(Wait([this] { return context.GetAlarmWndInfo(0)->nState == 1; })) << seen.join(" | ").toStdString();
    EXPECT_EQ(kGtId, context.GetAlarmWndInfo(0)->nDevID);
    EXPECT_EQ(kChannel, context.GetAlarmWndInfo(0)->nChannelNo);
    EXPECT_TRUE(Wait([] { return OpenStreams("GT-Lobby") == 1; }));
    EXPECT_EQ(1, DecodersDrawingOn(0));
}

// The same camera on a device that refuses the login: the window stays idle.
TEST_F(AlarmDevsimTest, APolicyCameraWhoseDeviceRefusesStaysIdle)
{
    DevsimSwitch refusing(rig->sim, "refuse GT-Lobby", true);
    ASSERT_TRUE(refusing.ok);
    // The simulator's failure count spans the suite, so the test looks for a rise above this
    // value.
    const int failedBefore = Stat("GT-Lobby", "failed");
    AddRule(kGtId);
    RaiseMotion();
    ASSERT_TRUE(Wait([this] { return poster.Count(CMD_LOGIN_DEVICE, kGtId) == 1; }));
    ASSERT_TRUE(Wait([&] { return Stat("GT-Lobby", "failed") > failedBefore; }));
    // Leaves time for an unwanted open to appear after the refusal before the window is checked.
    Pump(1000);
    EXPECT_EQ(0, context.GetAlarmWndInfo(0)->nState);
    EXPECT_EQ(0, poster.Count(CMD_OPEN_VIDEO, kGtId));
    EXPECT_EQ(0, OpenStreams("GT-Lobby"));
    EXPECT_EQ(0, DecodersDrawingOn(0));
}

// devsim filling a device's disk: the adapters pass their whole state block, and the alarm reaches
// the dialog's other-alarms view as a device-wide row, the notice bar and the log.
TEST_F(AlarmDevsimTest, AFullDiskIsShownAndLogged)
{
    const struct {
        int id;
        const char* name;
    } rows[] = {{kSkId, "SK-NVR-Hall"}, {kGtId, "GT-Lobby"}};
    notices->slot_ChangeBtnSelect(alarms::kViewOther);
    // Running total over both devices and over starts and ends: 1 and 2 for the hall, 3 and 4 for
    // the lobby. The log query does not filter by device, so it must give the same number.
    int shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        handle->LoginDevice(row.id);
        ASSERT_TRUE(WaitLine(QStringLiteral("NotifyDeviceLogined %1").arg(row.id)));
        {
            DevsimSwitch full(rig->sim, std::string("diskfull ") + row.name, true);
            ASSERT_TRUE(full.ok);
            // A device-wide alarm arrives with channel 0.
            ASSERT_TRUE(WaitLine(QStringLiteral("AlarmNotice %1:0 type %2").arg(row.id).arg(alarms::kDiskFull)))
                << seen.join(" | ").toStdString();
            ++shown;
            ASSERT_TRUE(Wait([&] { return NoticeTable()->rowCount() == shown; })) << NoticeTable()->rowCount();
            EXPECT_EQ(QStringLiteral("Alarm.Device[%1].Alarm.DiskFul").arg(row.name),
                      NoticeTable()->item(0, 1)->text());
            EXPECT_EQ(QColor(Qt::red), NoticeTable()->item(0, 1)->foreground().color());
            bar->slot_nextItem();
            EXPECT_TRUE(bar->RollingText().startsWith(QStringLiteral("[Alarm.DiskFul] ")) &&
                        bar->RollingText().endsWith(QStringLiteral(" ") + row.name))
                << bar->RollingText().toStdString();
            EXPECT_EQ(shown, RowsInLog(alarms::kDiskFull));
        }
        // The disk emptied: its end is passed on at once too, as a row of its own.
        ++shown;
        ASSERT_TRUE(Wait([&] { return NoticeTable()->rowCount() == shown; })) << NoticeTable()->rowCount();
        EXPECT_EQ(shown, RowsInLog(alarms::kDiskFull));
    }
}

}  // namespace
