// The login module on the real router and the staged adapters, against one devsim device per
// family.
#include "app/bus/IdleMdl.h"
#include "app/bus/LogicMdl.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/support/LoginCommand.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"
#include "tests/sim/support/DevsimProcess.h"
#include "tests/support/StagedSdkManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Ties a simulated device to its record: the name is used in simulator commands, protocolId picks
// the adapter, and id is what messages carry.
struct Family {
    const char* device;
    const char* family;
    int protocolId;
    int id;  // the device's id in the data center
};

const Family kGt{"Gt-A", "GT", 9, 1};
const Family kKlw{"Klw-A", "KLW", 10, 2};
const Family kSk{"Sk-A", "SK", 11, 3};
const Family kYoko{"Yoko-A", "YOKO", 7, 4};
// The dynamic DNS device is left out, because loops over this array look up an address for the
// record and expect 4 channels, and its record has neither.
const Family kFamilies[] = {kGt, kKlw, kSk, kYoko};
// An SK device known only by its serial, found through devsim's dynamic-DNS service.
const Family kDdnsDevice{"Sk-Ddns", "SK", 11, 5};
// Used both for the simulated device and as the MAC of its record; the two must match or the
// lookup finds nothing.
constexpr const char* kDdnsSerial = "SKDDNS0007";

// The module's clock stands still unless a test moves it.
constexpr int64_t kClockBase = 1700000000;

// What the router hands the GUI, with a bounded wait.
class GuiSink {
public:
    // Runs on the router's thread. The message is copied under the lock, and waiting tests are
    // woken after the lock is released.
    static int Receive(MODULE_MSG* msg, void* user)
    {
        auto* sink = static_cast<GuiSink*>(user);
        {
            std::lock_guard<std::mutex> lock(sink->m_mutex);
            sink->m_received.push_back(*msg);
        }
        sink->m_changed.notify_all();
        return 0;
    }

    // Waits until a message matching `match` has arrived; false after the limit.
    bool WaitFor(const std::function<bool(const MODULE_MSG&)>& match, int limitMs = 15000)
    {
        // The whole history since the last Clear is searched, so a message that came before the
        // wait still counts. A test that expects the same notice twice must therefore clear in
        // between. The match runs with the mutex held and perhaps many times, so it must not call
        // back into the sink.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
            for (const MODULE_MSG& msg : m_received)
                if (match(msg))
                    return true;
            return false;
        });
    }

    // Counts what has arrived so far without waiting, so a zero means something only after a wait
    // that gave the messages time to come.
    int Count(const std::function<bool(const MODULE_MSG&)>& match)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const MODULE_MSG& msg : m_received)
            n += match(msg) ? 1 : 0;
        return n;
    }

    // Call this before the action whose notice is awaited; clearing afterwards could throw that
    // notice away.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<MODULE_MSG> m_received;
};

// The simulator, the adapters and the DNS client are costly and shared by a suite, while each test
// gets its own data center, router and message sink. Fixtures derived from this one are suites of
// their own, so the shared objects are built and torn down again for each of them.
class LoginDevsimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim = new simtest::DevsimProcess;
        std::string xml = "<DevSim>";
        // Four channels and two alarm inputs match what Start writes into the records, so a count
        // that differs after login comes from the adapter.
        for (const Family& f : kFamilies)
            xml += simtest::DeviceXml(f.device, f.family, "alarmIn=\"2\"",
                                      "<Channels count=\"4\" width=\"352\" height=\"288\" fps=\"25\" "
                                      "subWidth=\"176\" subHeight=\"144\" subFps=\"10\"/>");
        xml += simtest::DeviceXml(kDdnsDevice.device, kDdnsDevice.family,
                                  std::string("serial=\"") + kDdnsSerial + "\"");
        std::string error;
        // A failed start is kept as text for SetUp to report in each test. The DNS client and the
        // adapters are then never created and stay null.
        if (!sim->start(xml + "</DevSim>", &error)) {
            startError = new std::string(error);
            return;
        }
        // The dynamic-DNS client reads its service from "../User/Config.ini" beside the program.
        static QTemporaryDir ddnsTree;
        // Both directories are needed: the client is given bin as the program's directory and goes
        // up from there to User.
        QDir(ddnsTree.path()).mkpath(QStringLiteral("bin"));
        QDir(ddnsTree.path()).mkpath(QStringLiteral("User"));
        QFile ini(ddnsTree.path() + QStringLiteral("/User/Config.ini"));
        // WriteOnly empties an existing file. The temporary directory is static and kept for the
        // next suite, whose simulator may listen on another port.
        ini.open(QIODevice::WriteOnly);
        ini.write(("[DDNS]\nServerIP=" + sim->ddns().ip + "\nServerPort=" + std::to_string(sim->ddns().port) + "\n")
                      .c_str());
        // Closing writes out the buffered text, so it has to happen before LoadConfig reads the
        // file.
        ini.close();
        ddns = new CDdnsClient;
        ddns->LoadConfig(ddnsTree.path() + QStringLiteral("/bin"));
        manager = testsupport::NewStagedSdkManager();
    }

    static void TearDownTestSuite()
    {
        // The libraries stay loaded; only the wrappers and the test's own objects go.
        delete manager;
        // The pointers go back to null because another suite may run its setup after this; a stale
        // startError would fail all of its tests.
        manager = nullptr;
        delete ddns;
        ddns = nullptr;
        delete startError;
        startError = nullptr;
        delete sim;
        sim = nullptr;
    }

    void SetUp() override
    {
        // The text after << is evaluated only when the assertion fails, so the null pointer is not
        // dereferenced after a good start. A failure here also skips the test body.
        ASSERT_EQ(startError, nullptr) << *startError;
        Start(Password());
    }

    // A derived fixture changes the password for the whole device list. SetUp reads it rather than
    // the constructor, where the override would not be in effect yet.
    virtual std::string Password() const { return "right"; }

    // The router must go before the fixture's members, since the module uses the data center and
    // reads the clock offset through this object.
    void TearDown() override
    {
        delete router;
        router = nullptr;
    }

    // The device list, with every family's record holding 4 channels and 2 alarm inputs.
    void Start(const std::string& password)
    {
        std::string list = R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="30" />
            <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)";
        // The simulator chooses the endpoints, so each record is built from the address and port
        // it reports now.
        for (const Family& f : kFamilies) {
            const simtest::Endpoint at = sim->device(f.device);
            list += "<Device ID=\"" + std::to_string(f.id) + "\" bIp=\"0\" MAC=\"\" DevName=\"" + f.device +
                    "\" Adress=\"" + at.ip + "\" Port=\"" + std::to_string(at.port) + "\" UserName=\"admin\" PassWord=\"" +
                    password + "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"2\" DevFac=\"" +
                    std::to_string(f.protocolId) + "\" DevType=\"1\" OrgID=\"0\" />";
        }
        // Address and port are left empty and 0, so a login can succeed only after the serial has
        // been looked up.
        list += "<Device ID=\"" + std::to_string(kDdnsDevice.id) + "\" bIp=\"2\" MAC=\"" + kDdnsSerial +
                "\" DevName=\"ddns\" Adress=\"\" Port=\"0\" UserName=\"admin\" PassWord=\"" + password +
                "\" TotalChannel=\"2\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"11\" DevType=\"1\" OrgID=\"0\" />";
        // The list is loaded before the router exists, so the login module starts with its devices
        // in place.
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, (list + "</DeviceInfo>").c_str());
        LOGIN_ENVIRONMENT env;
        env.center = &center;
        env.sdk = manager;
        env.ddns = ddns;
        // The offset is added at each call, so raising it moves the module's time at once without
        // restarting anything.
        env.clock.now = [this] { return kClockBase + offset.load(); };
        // Ignores the requested time and pauses 20 ms, so the module's loops come round quickly
        // however long they ask to wait.
        env.clock.sleep = [](unsigned long) { QThread::msleep(20); };
        // The router asks this factory for each module. Only the login module is real and the rest
        // idle, so what reaches the GUI comes from it. The environment is captured by value
        // because the local one ends with Start.
        router = new CLogicMdl([env](MODULE_ID id, CProcessBase* logic) -> CProcessBase* {
            if (id == MODULE_LOGIN)
                return new CLoginDeviceMdl(logic, env);
            return new CIdleMdl(logic);
        });
        router->SetGuiCallback(GuiSink::Receive, &gui);
    }

    void Post(int code, int kind, int deviceId, int param5 = 0, int subType = 0)
    {
        router->PostGuiCommand(bustest::LoginCommand(code, kind, deviceId, param5, subType));
    }

    // 203 and 202, as the device pages send them; the reply's Result: 0, or 1 when the
    // auto-login thread got to the queued device first.
    int Login(const Family& f)
    {
        // The order matters: a request for a device that is neither queued nor online is refused
        // with -1 before the adapter is called.
        Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, f.id);
        Post(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, f.id);
        // 99 is no login result, so it marks "no reply yet" and is also what the caller gets on a
        // timeout. The search stops at the oldest matching reply, so a second login of the same
        // device needs a Clear first.
        int result = 99;
        gui.WaitFor([&](const MODULE_MSG& m) {
            if (m.Kind == MSG_KIND_REPLY && m.Code == CMD_LOGIN_DEVICE && m.DeviceID == f.id)
                result = m.Result;
            return result != 99;
        });
        return result;
    }

    // For tests that only need the device online, it makes no difference whether the request or
    // the automatic login won the race.
    bool LoggedIn(const Family& f)
    {
        const int result = Login(f);
        return result == 0 || result == 1;
    }

    int Handle(int id)
    {
        int handle = 0;
        center.EditDevice(id, [&handle](DEVICE_INFO& d) { handle = d.LoginHandle; });
        return handle;
    }

    // For a login state notice, Param5 tells the cases apart: 0 after a login, the lost handle
    // after a loss. The arguments are captured by value, so the returned function can outlive the
    // call.
    static std::function<bool(const MODULE_MSG&)> Notice(int code, int device, int param5)
    {
        return [=](const MODULE_MSG& m) {
            return m.Kind == MSG_KIND_NOTIFY && m.Code == code && m.DeviceID == device && m.Param5 == param5;
        };
    }

    // Channels in notices count from 0 while simulator commands count from 1: "motion 4" is
    // awaited as channel 3. A started value of 1 means the alarm began, 0 that it ended.
    static std::function<bool(const MODULE_MSG&)> Alarm(int device, int channel, int type, int started)
    {
        return [=](const MODULE_MSG& m) {
            return m.Kind == MSG_KIND_NOTIFY && m.Code == NOTIFY_DEVICE_ALARM && m.DeviceID == device &&
                   m.Channel == channel && m.SubType == type && m.Param1 == started;
        };
    }

    // The GUI's answer to a lost connection: log the handle out and queue the device.
    void AnswerLoss(const Family& f, int handle)
    {
        // The handle is the one the caller read before the drop. A failed assertion here leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, f.id, handle))) << f.family;
        EXPECT_EQ(center.GetDeviceState(f.id), core::kDeviceOffline);
        // The first login left a notice with Param5 0 that looks just like the one the reconnect
        // will bring. It is cleared before the command is posted, so the new notice cannot be
        // lost.
        gui.Clear();
        Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, f.id, handle, kLogoutReconnect);
    }

    static simtest::DevsimProcess* sim;
    static std::string* startError;
    static CSdkManager* manager;
    static CDdnsClient* ddns;

    GuiSink gui;  // outlives the router, whose thread calls it
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    // Atomic because a test raises it while the module reads the clock on its own threads.
    std::atomic<int64_t> offset{0};
    CLogicMdl* router = nullptr;
};

simtest::DevsimProcess* LoginDevsimTest::sim = nullptr;
std::string* LoginDevsimTest::startError = nullptr;
CSdkManager* LoginDevsimTest::manager = nullptr;
CDdnsClient* LoginDevsimTest::ddns = nullptr;

TEST_F(LoginDevsimTest, EveryFamilyLogsIn)
{
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.family);
        EXPECT_TRUE(LoggedIn(f));
        // The login reply is sent before the notice, so the notice has to be waited for
        // separately.
        EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, f.id, 0)));
        EXPECT_EQ(center.GetDeviceState(f.id), core::kDeviceOnline);
        EXPECT_NE(Handle(f.id), 0);
        int total = 0;
        center.EditDevice(f.id, [&total](DEVICE_INFO& d) { total = d.TotalChannel; });
        // GT and YOKO adapters report one channel: the record held four, so the pages hear of it.
        const bool oneChannel = f.protocolId == kGt.protocolId || f.protocolId == kYoko.protocolId;
        if (oneChannel) {
            EXPECT_EQ(total, 1);
            // The record falls from 4 channels to 1, and such a change is announced with this
            // notice. The other two families report the recorded 4.
            EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_CHANNEL_COUNT, f.id, 0)));
        } else {
            EXPECT_EQ(total, 4);
        }
    }
    KD_CHANNELNAME_CFG names{};
    EXPECT_EQ(center.GetChannelNames(kSk.id, &names), 0);
    TALK_AUDIO_CAPS caps{};
    EXPECT_EQ(center.GetTalkAudioCaps(kSk.id, &caps), 0);
    EXPECT_NE(center.GetTalkAudioCaps(kGt.id, &caps), 0);  // GT offers no talk-format list
}

class LoginDevsimWrongPasswordTest : public LoginDevsimTest {
protected:
    std::string Password() const override { return "wrong"; }
};

// YOKO connects only when a stream starts, so a wrong password goes unnoticed at login. The other
// families check it and give -2.
TEST_F(LoginDevsimWrongPasswordTest, RefusedExceptWhereTheLoginOnlyConnectsLater)
{
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.family);
        if (f.protocolId == kYoko.protocolId)
            EXPECT_TRUE(LoggedIn(f));
        else
            EXPECT_EQ(Login(f), -2);
    }
}

TEST_F(LoginDevsimTest, DroppedDeviceComesBackThroughTheQueue)
{
    // YOKO is missing here because it notices a drop only while streaming, which has its own test.
    for (const Family& f : {kGt, kKlw, kSk}) {
        SCOPED_TRACE(f.family);
        ASSERT_TRUE(LoggedIn(f));
        // Read before the drop, because the loss notice is recognised by the handle that was in
        // use.
        const int handle = Handle(f.id);
        ASSERT_EQ(sim->command(std::string("drop ") + f.device), "OK");
        AnswerLoss(f, handle);
        EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, f.id, 0)));
        EXPECT_EQ(center.GetDeviceState(f.id), core::kDeviceOnline);
    }
}

TEST_F(LoginDevsimTest, SerialIsResolvedThroughDynamicDns)
{
    ASSERT_TRUE(LoggedIn(kDdnsDevice));
    const simtest::Endpoint at = sim->device(kDdnsDevice.device);
    DEVICE_INFO device;
    // The whole record is copied out, so the address and port that the lookup filled in can be
    // compared with the simulator's endpoint.
    center.EditDevice(kDdnsDevice.id, [&device](DEVICE_INFO& d) { device = d; });
    EXPECT_EQ(std::string(device.Adress), at.ip);
    EXPECT_EQ(device.Port, at.port);
    EXPECT_EQ(center.GetDeviceState(kDdnsDevice.id), core::kDeviceOnline);
}

TEST_F(LoginDevsimTest, YokoLossIsReportedOnlyWhileStreaming)
{
    ASSERT_TRUE(LoggedIn(kYoko));
    const int handle = Handle(kYoko.id);
    // The YOKO adapter connects at stream start: a drop before it is not seen.
    ASSERT_EQ(sim->command("drop Yoko-A"), "OK");
    // Absence can be shown only by letting the wait run out, so this check takes the full second
    // whenever it passes.
    EXPECT_FALSE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, kYoko.id, handle), 1000));
    EXPECT_EQ(center.GetDeviceState(kYoko.id), core::kDeviceOnline);

    // The stream is started on the adapter directly, under the handle of the module's login; the
    // module only hears of the loss through its connection callback.
    CNetSdkInterface* yoko = manager->GetNetSdk(kYoko.protocolId);
    int error = 0;
    // Captures nothing, so it can be passed as a plain function pointer; the stream data itself is
    // of no interest.
    auto ignore = [](int, int, const void*, int, void*) { return 0; };
    const int live = yoko->Qelv_StartRealPlay(handle, 0, 1, 0, ignore, nullptr, &error);
    ASSERT_NE(live, 0) << error;
    ASSERT_EQ(sim->command("drop Yoko-A"), "OK");
    EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, kYoko.id, handle)));
    EXPECT_EQ(center.GetDeviceState(kYoko.id), core::kDeviceOffline);
    yoko->Qelv_StopRealPlay(live, handle, 0);
}

TEST_F(LoginDevsimTest, AlarmsBecomeNoticesByTheRules)
{
    for (const Family& f : {kGt, kSk}) {
        SCOPED_TRACE(f.family);
        ASSERT_TRUE(LoggedIn(f));
        const std::string name = f.device;
        ASSERT_EQ(sim->command("alarm " + name + " motion 4 on"), "OK");
        // Motion is type 1 and "motion 4" is channel 3. The sensor below is type 0 on channel 0.
        EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 3, 1, 1)));
        ASSERT_EQ(sim->command("alarm " + name + " sensor 1 on"), "OK");
        EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 0, 0, 1)));
        // A young motion alarm ends only with the status pass after the dwell. A GT input, which
        // its device reports only at its start, ends then too; an SK input, held, when it ends.
        ASSERT_EQ(sim->command("alarm " + name + " motion 4 off"), "OK");
        // The module's clock stands still, so even a slow run cannot reach the dwell during this
        // wait.
        EXPECT_FALSE(gui.WaitFor(Alarm(f.id, 3, 1, 0), 300));
        // Moves the module's clock just past the dwell instead of waiting for it. The offset keeps
        // growing over the loop, which does no harm, since alarm ages are differences.
        offset += kAlarmDwellSeconds;
        EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 3, 1, 0)));
        if (f.protocolId == kGt.protocolId) {
            EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 0, 0, 0)));
        } else {
            // The dwell has passed and the SK input is still on, so its alarm must stay open until
            // the device itself ends it.
            EXPECT_FALSE(gui.WaitFor(Alarm(f.id, 0, 0, 0), 1500));
            ASSERT_EQ(sim->command("alarm " + name + " sensor 1 off"), "OK");
            EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 0, 0, 0)));
        }
        ASSERT_EQ(sim->command("alarm " + name + " sensor 1 off"), "OK");
        // The disk-full state comes as a block of disk states; the device's one entry follows it.
        ASSERT_EQ(sim->command("diskfull " + name + " on"), "OK");
        EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 0, 4, 1)));
        ASSERT_EQ(sim->command("diskfull " + name + " off"), "OK");
        EXPECT_TRUE(gui.WaitFor(Alarm(f.id, 0, 4, 0)));
    }
}

TEST_F(LoginDevsimTest, KlwAlarmsArriveOnlyWhileStreamingAndYokoSendsNone)
{
    ASSERT_TRUE(LoggedIn(kKlw));
    ASSERT_TRUE(LoggedIn(kYoko));
    ASSERT_EQ(sim->command("alarm Klw-A motion 2 on"), "OK");
    ASSERT_EQ(sim->command("alarm Yoko-A motion 2 on"), "OK");
    // Accepts an alarm from either device, so one stray notice is enough to fail.
    EXPECT_FALSE(gui.WaitFor([](const MODULE_MSG& m) { return m.Code == NOTIFY_DEVICE_ALARM; }, 1500));
    // Switched off so that raising it again during the stream is a new start. The YOKO alarm is
    // left on for the rest of the test, to show that it stays silent throughout.
    ASSERT_EQ(sim->command("alarm Klw-A motion 2 off"), "OK");

    CNetSdkInterface* klw = manager->GetNetSdk(kKlw.protocolId);
    int error = 0;
    auto ignore = [](int, int, const void*, int, void*) { return 0; };
    const int live = klw->Qelv_StartRealPlay(Handle(kKlw.id), 0, 1, 0, ignore, nullptr, &error);
    ASSERT_NE(live, 0) << error;
    // KLW reports every alarm in the first byte of the block, whichever channel raised it.
    ASSERT_EQ(sim->command("alarm Klw-A motion 2 on"), "OK");
    // The alarm was raised on the second channel, which would be index 1, but it arrives as
    // channel 0.
    EXPECT_TRUE(gui.WaitFor(Alarm(kKlw.id, 0, 1, 1)));
    klw->Qelv_StopRealPlay(live, Handle(kKlw.id), 0);
    // Checked last, after the KLW alarm has come through, so the zero covers the whole test.
    EXPECT_EQ(gui.Count([](const MODULE_MSG& m) {
                  return m.Code == NOTIFY_DEVICE_ALARM && m.DeviceID == kYoko.id;
              }),
              0);
}

// A KLW device reports an alarm only when it begins, and a GT device its alarm inputs: such an
// alarm ends after the dwell, so the next one of its kind starts again.
TEST_F(LoginDevsimTest, AlarmsReportedOnlyAtTheirStartComeAgainAfterTheDwell)
{
    ASSERT_TRUE(LoggedIn(kKlw));
    ASSERT_TRUE(LoggedIn(kGt));
    CNetSdkInterface* klw = manager->GetNetSdk(kKlw.protocolId);
    int error = 0;
    auto ignore = [](int, int, const void*, int, void*) { return 0; };
    // KLW alarms come only while a stream runs, so it stays open across all rows. GT needs none.
    const int live = klw->Qelv_StartRealPlay(Handle(kKlw.id), 0, 1, 0, ignore, nullptr, &error);
    ASSERT_NE(live, 0) << error;
    struct Row {
        const Family& family;
        const char* raise;
        int type;
    };
    const Row rows[] = {
        {kKlw, "videoloss 1", QELV_MSG_VIDEO_LOSS},
        {kKlw, "shelter 2", QELV_MSG_VIDEO_COVER},
        {kGt, "sensor 1", QELV_MSG_ALARM_INPUT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raise);
        // The first and second start of an alarm give identical notices. Without the clear here
        // and the one before the second raise, a wait could be met by an older notice.
        gui.Clear();
        const std::string device = row.family.device;
        ASSERT_EQ(sim->command("alarm " + device + " " + row.raise + " on"), "OK");
        EXPECT_TRUE(gui.WaitFor(Alarm(row.family.id, 0, row.type, 1)));
        // The device's end of the alarm is not passed on, so the end notice awaited below can come
        // only from the dwell.
        ASSERT_EQ(sim->command("alarm " + device + " " + row.raise + " off"), "OK");
        offset += kAlarmDwellSeconds;
        EXPECT_TRUE(gui.WaitFor(Alarm(row.family.id, 0, row.type, 0)));
        gui.Clear();
        ASSERT_EQ(sim->command("alarm " + device + " " + row.raise + " on"), "OK");
        EXPECT_TRUE(gui.WaitFor(Alarm(row.family.id, 0, row.type, 1))) << "the second alarm never started";
        ASSERT_EQ(sim->command("alarm " + device + " " + row.raise + " off"), "OK");
        // Lets the second alarm run out as well. Its end is not awaited and may arrive during the
        // next row, where it cannot match because the type differs.
        offset += kAlarmDwellSeconds;
    }
    klw->Qelv_StopRealPlay(live, Handle(kKlw.id), 0);
}

// Rows that wait for devsim to come back: labelled slow.
class LoginDevsimSlowTest : public LoginDevsimTest {};

TEST_F(LoginDevsimSlowTest, RefusedLoginsAreRetriedUntilAccepted)
{
    ASSERT_TRUE(LoggedIn(kSk));
    const int handle = Handle(kSk.id);
    // Refusal is switched on before the drop, so no reconnect can slip through in between.
    ASSERT_EQ(sim->command("refuse Sk-A on"), "OK");
    ASSERT_EQ(sim->command("drop Sk-A"), "OK");
    AnswerLoss(kSk, handle);
    QElapsedTimer timer;
    timer.start();
    // Waits until the simulator has counted at least one failed login, so the later success is
    // known to follow a refusal. The spaces around the text make it match a count of exactly 0.
    while (sim->command("stats Sk-A").find(" failed=0 ") != std::string::npos && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(center.GetDeviceState(kSk.id), core::kDeviceOffline);
    ASSERT_EQ(sim->command("refuse Sk-A off"), "OK");
    // The limit is longer than usual because the queue skips some visits after repeated failures,
    // so the next attempt may be a while off.
    EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, kSk.id, 0), 30000));
    EXPECT_EQ(center.GetDeviceState(kSk.id), core::kDeviceOnline);
}

TEST_F(LoginDevsimSlowTest, RebootedDeviceComesBack)
{
    ASSERT_TRUE(LoggedIn(kGt));
    const int handle = Handle(kGt.id);
    ASSERT_EQ(sim->command("reboot Gt-A 3"), "OK");
    // A reboot looks to the module like any other loss and is answered the same way. The attempts
    // then go on until the device is back, hence the longer wait below.
    AnswerLoss(kGt, handle);
    EXPECT_TRUE(gui.WaitFor(Notice(NOTIFY_LOGIN_STATE, kGt.id, 0), 30000));
    EXPECT_EQ(center.GetDeviceState(kGt.id), core::kDeviceOnline);
}

}  // namespace
