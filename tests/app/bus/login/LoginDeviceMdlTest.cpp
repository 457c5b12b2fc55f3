/*
 * Drives the login module step by step against scripted adapters and checks what it sends, what
 * the data center holds afterwards and which adapter calls were made. A test scripts an adapter's
 * answers, posts commands or calls a pass of the module itself, then reads the messages with
 * bench.Sent(). Logins depend on the queue: a device is added to it first, and a request or an
 * automatic pass then tries the adapter. Losses and alarms travel the other way, from an adapter
 * handle to the device that owns it. Only the shutdown test lets the module work on its own and
 * waits for it.
 */
#include "tests/app/bus/login/LoginTestBench.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using bustest::LoginTestBench;

// The part of a message that these tests compare. Equality lets whole message lists be compared in
// order, and the stream operator makes a failed comparison readable.
struct Seen {
    int code;
    int kind;
    int device;
    int param5;
    bool operator==(const Seen& o) const
    {
        return code == o.code && kind == o.kind && device == o.device && param5 == o.param5;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{code " << s.code << " kind " << s.kind << " dev " << s.device << " p5 " << s.param5 << "}";
}

// The last field depends on the kind: a reply carries its outcome in Result, anything else its
// value in Param5. A refused login thus reads {CMD_LOGIN_DEVICE, reply, 1, -1}, and a lost handle
// 5 reads {NOTIFY_LOGIN_STATE, notify, 1, 5}.
std::vector<Seen> Summary(const std::vector<MODULE_MSG>& sent)
{
    std::vector<Seen> seen;
    for (const MODULE_MSG& msg : sent)
        seen.push_back(Seen{msg.Code, msg.Kind, msg.DeviceID, msg.Kind == MSG_KIND_REPLY ? msg.Result : msg.Param5});
    return seen;
}

class LoginDeviceMdlTest : public ::testing::Test {
protected:
    LoginTestBench bench;
};

TEST_F(LoginDeviceMdlTest, LoginResults)
{
    // After the address comes the scripted outcome: 0 accepts at once, -1 refuses, and a positive
    // number refuses that many times first. Then come the handle to give out and the channel and
    // alarm input counts.
    bench.gt->ScriptLogin("127.0.0.1", 0, 5, 4, 1);
    bench.gt->ScriptLogin("127.0.0.2", 0, 6, 4, 1);
    bench.gt->ScriptLogin("CLOUD6", -1, 0);
    struct Row {
        const char* name;
        int device;
        int result;
        int state;
    };
    const Row rows[] = {
        {"online", 1, 0, core::kDeviceOnline},
        {"already online", 1, 1, core::kDeviceOnline},
        {"host name resolved", 2, 0, core::kDeviceOnline},
        {"refused", 6, -2, core::kDeviceLoggedOut},
        {"host name unresolved", 7, -2, core::kDeviceLoggedOut},
        {"no DDNS answer", 3, -2, core::kDeviceLoggedOut},
        {"no adapter", 4, -1, core::kDeviceLoggedOut},
    };
    // The rows share one bench and their order matters: "already online" gets 1 only because the
    // row before it logged device 1 in.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bench.Login(row.device), row.result);
        EXPECT_EQ(bench.center.GetDeviceState(row.device), row.state);
    }
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice").substr(0, 1), "|");  // the unresolved name went as ""
    // Device 2 is stored by host name, so an attempt counted under this address shows that the
    // name was resolved before the adapter was called.
    EXPECT_EQ(bench.gt->LoginAttempts("127.0.0.2"), 1);
    EXPECT_EQ(bench.Handle(1), 5);
    EXPECT_EQ(bench.Handle(2), 6);
}

TEST_F(LoginDeviceMdlTest, SuccessfulLoginRepliesAndNotifies)
{
    // The counts 4 and 1 equal those already recorded for device 1, so no channel count notice
    // joins the expected list.
    bench.gt->ScriptLogin("127.0.0.1", 0, 5, 4, 1);
    // Both streams are captured across login and logout, so a password printed on either path is
    // found.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    bench.Post(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 1);
    bench.Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, 1);
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("secret1"), std::string::npos) << "a device password reached the output";
    // The order is part of the check: the reply comes first, then the online notice, then the
    // notice of the logout. Both notices carry 0, so a receiver has to read the device's state to
    // tell them apart.
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{CMD_LOGIN_DEVICE, MSG_KIND_REPLY, 1, 0},
                                                        {NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1, 0},
                                                        {NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1, 0}}));
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice"), "127.0.0.1|u|secret1");
    EXPECT_EQ(bench.gt->LastArgs("Qelv_LoginDevice").at(0), 8000);
}

TEST_F(LoginDeviceMdlTest, CloudIdsGoAsTheyAreWithTheirLoginMode)
{
    bench.gt->ScriptLogin("CLOUD6", 0, 8);
    EXPECT_EQ(bench.Login(6), 0);
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice"), "CLOUD6|u|p");
    EXPECT_EQ(bench.gt->LastArgs("Qelv_LoginDevice").at(2), 2);  // kind 4: mode 2
}

TEST_F(LoginDeviceMdlTest, ChangedCountsSendNotification8)
{
    struct Row {
        const char* name;
        int total;
        int alarms;
        bool notify;
    };
    // Each row starts from the counts the previous one stored: 4 and 1 stay the same, then 4
    // channels become 8, then 1 alarm input becomes 3. Reordering the rows changes which of them
    // should notify.
    for (const Row& row : {Row{"same", 4, 1, false}, Row{"channels", 8, 1, true}, Row{"alarm inputs", 8, 3, true}}) {
        SCOPED_TRACE(row.name);
        // Logging out first makes the next request go to the adapter again; a device still online
        // would just answer 1 and keep its counts. The logout's own messages are then thrown away
        // by reading them.
        bench.Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, 1);
        bench.Sent();
        bench.gt->ScriptLogin("127.0.0.1", 0, 5, row.total, row.alarms);
        bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
        bench.Post(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 1);
        int eights = 0;
        for (const MODULE_MSG& msg : bench.Sent())
            eights += msg.Code == NOTIFY_CHANNEL_COUNT && msg.Kind == MSG_KIND_NOTIFY && msg.DeviceID == 1;
        EXPECT_EQ(eights, row.notify ? 1 : 0);
        int total = 0;
        // EditDevice serves as a reader here: the callback copies the field out of the record.
        bench.center.EditDevice(1, [&total](DEVICE_INFO& d) { total = d.TotalChannel; });
        EXPECT_EQ(total, row.total);
    }
}

TEST_F(LoginDeviceMdlTest, LoginStoresChannelNamesAndTalkFormats)
{
    KD_CHANNELNAME_CFG names{};
    std::strcpy(names.Channels[0].Name, "Door");
    TALK_AUDIO_CAPS caps{};
    caps.Count = 1;
    caps.Formats[0].AudioType = 2;
    // The answers must be scripted before the login, because the module fetches both blocks while
    // logging in and stores them in the data center.
    bench.gt->ScriptConfig(QELV_CFG_CHANNEL_NAME, &names, sizeof names, true);
    bench.gt->ScriptConfig(QELV_CFG_TALK_CAPS, &caps, sizeof caps, true);
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    ASSERT_EQ(bench.Login(1), 0);
    KD_CHANNELNAME_CFG stored{};
    ASSERT_EQ(bench.center.GetChannelNames(1, &stored), 0);
    EXPECT_STREQ(stored.Channels[0].Name, "Door");
    TALK_AUDIO_CAPS storedCaps{};
    ASSERT_EQ(bench.center.GetTalkAudioCaps(1, &storedCaps), 0);
    EXPECT_EQ(storedCaps.Count, 1);
    // Talk formats wait 1000 ms, channel names as the adapter chooses.
    EXPECT_EQ(bench.gt->LastArgs("Qelv_GetDevConfig").at(5), 1000);
}

TEST_F(LoginDeviceMdlTest, DeviceAnsweringAtVisit4IsTriedAtVisits1To3And6)
{
    // Three refusals are scripted. Visits 1 to 3 use them up, visits 4 and 5 make no call, and
    // visit 6 makes the fourth attempt, which succeeds. The counts after each visit are therefore
    // 1, 2, 3, 3, 3, 4.
    bench.gt->ScriptLogin("127.0.0.1", 3, 5);
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    std::vector<int> attempts;
    for (int visit = 1; visit <= 6; ++visit) {
        bench.module->AutoLoginPass();
        attempts.push_back(bench.gt->LoginAttempts("127.0.0.1"));
    }
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 3, 3, 4}));
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOnline);
    // Success takes the device off the queue. The refused attempts sent nothing, and there is no
    // reply because nobody requested the login.
    EXPECT_EQ(bench.module->QueuedCount(), 0u);
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1, 0}}));
}

TEST_F(LoginDeviceMdlTest, QueueNotifications)
{
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    // Adding a queued device again keeps the single entry, so one removal is enough to take it
    // out.
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    EXPECT_EQ(bench.module->QueuedCount(), 1u);
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 2);
    bench.Post(CMD_AUTO_LOGIN_REMOVE, MSG_KIND_NOTIFY, 1);
    EXPECT_FALSE(bench.module->FindQueued(1, nullptr));
    EXPECT_TRUE(bench.module->FindQueued(2, nullptr));
    EXPECT_TRUE(bench.Sent().empty());  // notifications are never answered
}

TEST_F(LoginDeviceMdlTest, LoginOfAnUnqueuedOfflineDeviceIsRefusedWithoutACall)
{
    // The adapter would accept this login, so the -1 comes from the device being neither queued
    // nor online, and the attempt count stays 0.
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    bench.Post(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST, 1);
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{CMD_LOGIN_DEVICE, MSG_KIND_REPLY, 1, -1}}));
    EXPECT_EQ(bench.gt->LoginAttempts("127.0.0.1"), 0);
}

TEST_F(LoginDeviceMdlTest, QueuedDeviceWithoutAdapterIsDroppedByTheLoop)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(bench.Login(4), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("con't find the netmodule----5"), std::string::npos);
    AUTO_LOGIN_ENTRY entry{};
    // The failed request leaves the entry queued with one try counted. It is the next automatic
    // pass that gives the device up and removes it, without a notice.
    ASSERT_TRUE(bench.module->FindQueued(4, &entry));
    EXPECT_EQ(entry.Tries, 1);
    bench.module->AutoLoginPass();
    EXPECT_EQ(bench.module->QueuedCount(), 0u);
    EXPECT_TRUE(bench.Sent().empty());
}

TEST_F(LoginDeviceMdlTest, OfflineNoticeOnlyForUnqueuedLoggedInDevices)
{
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    ASSERT_EQ(bench.Login(1), 0);
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    bench.Post(CMD_DEVICE_OFFLINE, MSG_KIND_NOTIFY, 1);
    // While the device is queued the offline command changes nothing: no notice goes out and the
    // state stays online. Once it is off the queue, the same command marks it offline and reports
    // the handle, 5, in Param5.
    EXPECT_TRUE(bench.Sent().empty());
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOnline);
    bench.Post(CMD_AUTO_LOGIN_REMOVE, MSG_KIND_NOTIFY, 1);
    bench.Post(CMD_DEVICE_OFFLINE, MSG_KIND_NOTIFY, 1);
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1, 5}}));
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOffline);
}

TEST_F(LoginDeviceMdlTest, LossOfAConfigurationHandleClearsItSilently)
{
    // Handle 7 is stored only as the configuration handle, so its loss must not be taken for the
    // loss of the login.
    bench.center.EditDevice(1, [](DEVICE_INFO& d) { d.ConfigHandle = 7; });
    bench.gt->LoseConnection(7);
    // Starts at -1 so that a callback that never ran cannot pass for a cleared handle.
    int handle = -1;
    bench.center.EditDevice(1, [&handle](DEVICE_INFO& d) { handle = d.ConfigHandle; });
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(bench.Sent().empty());
}

TEST_F(LoginDeviceMdlTest, EqualHandlesOnTwoAdaptersNameTheirOwnDevices)
{
    // Handles are unique only within one adapter. Both devices get 5, so the module has to look a
    // device up by adapter and handle together.
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    bench.klw->ScriptLogin("127.0.0.5", 0, 5);
    ASSERT_EQ(bench.Login(1), 0);
    ASSERT_EQ(bench.Login(5), 0);
    bench.klw->LoseConnection(5);
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 5, 5}}));
    EXPECT_EQ(bench.center.GetDeviceState(5), core::kDeviceOffline);
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOnline);

    const uint8_t motion[] = {1};
    // The same handle number on the other adapter still leads to device 1, which stayed online
    // through the loss.
    bench.gt->Message(5, QELV_MSG_MOTION, motion, 1);
    ASSERT_TRUE(bench.module->ProcessDeviceMessage());
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, NOTIFY_DEVICE_ALARM);
    EXPECT_EQ(sent[0].DeviceID, 1);
}

TEST_F(LoginDeviceMdlTest, DeviceMessagesBecomeAlarmNotices)
{
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    ASSERT_EQ(bench.Login(1), 0);
    // The block holds one byte per channel, and its index is the channel: byte 1 is set, so the
    // notice names channel 1 with Param1 1, while the zero in byte 0 sends nothing.
    const uint8_t state[] = {0, 1};
    bench.gt->Message(5, QELV_MSG_VIDEO_COVER, state, 2);
    bench.gt->Message(9, QELV_MSG_VIDEO_COVER, state, 2);   // no device has that handle
    bench.klw->Message(5, QELV_MSG_VIDEO_COVER, state, 2);  // not logged in on that adapter
    bench.gt->Message(5, QELV_MSG_VIDEO_COVER, state, -3);  // carries nothing
    // Two of the four messages are taken up for processing, but a single notice results.
    EXPECT_TRUE(bench.module->ProcessDeviceMessage());
    EXPECT_TRUE(bench.module->ProcessDeviceMessage());
    EXPECT_FALSE(bench.module->ProcessDeviceMessage());
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, NOTIFY_DEVICE_ALARM);
    EXPECT_EQ(sent[0].Kind, MSG_KIND_NOTIFY);
    EXPECT_EQ(sent[0].SrcModule, MODULE_LOGIN);
    EXPECT_EQ(sent[0].DstModule, MODULE_GUI);
    EXPECT_EQ(sent[0].DeviceID, 1);
    EXPECT_EQ(sent[0].Channel, 1);
    EXPECT_EQ(sent[0].SubType, QELV_MSG_VIDEO_COVER);
    EXPECT_EQ(sent[0].Param1, 1);
    EXPECT_EQ(sent[0].Param5, 1700000000);
    // A held cover lasts until the device ends it, past the dwell.
    bench.now = 1700000010;
    bench.module->StatusPass();
    EXPECT_TRUE(bench.Sent().empty());
}

TEST_F(LoginDeviceMdlTest, LogoutCases)
{
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    ASSERT_EQ(bench.Login(1), 0);
    const uint8_t on[] = {1};

    // Reconnect after a loss: logged out at the adapter, offline, queued, alarms cleared.
    bench.gt->LoseConnection(5);
    // The command carries the lost handle, 5, and that is the handle passed to the adapter's
    // logout. The later automatic pass can log in again because this reason queues the device.
    bench.Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, 1, 5, kLogoutReconnect);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_Logout"), std::vector<long long>{5});
    EXPECT_EQ(bench.Handle(1), 0);
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOffline);
    EXPECT_TRUE(bench.module->FindQueued(1, nullptr));
    bench.module->AutoLoginPass();
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceOnline);

    // Normal logout.
    bench.Sent();
    bench.Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, 1);
    EXPECT_EQ(bench.center.GetDeviceState(1), core::kDeviceLoggedOut);
    EXPECT_EQ(bench.Handle(1), 0);
    EXPECT_EQ(Summary(bench.Sent()), (std::vector<Seen>{{NOTIFY_LOGIN_STATE, MSG_KIND_NOTIFY, 1, 0}}));
    // A normal logout keeps the device's alarm state; only the deletion below drops it.
    EXPECT_TRUE(bench.module->AlarmState().Has(1));

    // A deleted device: its adapter logs the handle out, its alarm state goes.
    bench.Post(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY, 1, 33, 9);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_Logout"), std::vector<long long>{33});
    EXPECT_FALSE(bench.module->AlarmState().Has(1));
    bench.gt->Message(5, QELV_MSG_ALARM_INPUT, on, 1);
    EXPECT_FALSE(bench.module->ProcessDeviceMessage());
}

TEST(LoginDeviceMdlShutdownTest, ShutdownWhileOnlineRemovesCallbacksAndLogsOut)
{
    // With true the module runs its own threads, so queueing the device is enough to log it in,
    // and the state has to be polled.
    LoginTestBench bench(true);
    bench.gt->ScriptLogin("127.0.0.1", 0, 5);
    bench.Post(CMD_AUTO_LOGIN_ADD, MSG_KIND_NOTIFY, 1);
    QElapsedTimer timer;
    timer.start();
    while (bench.center.GetDeviceState(1) != core::kDeviceOnline && timer.elapsed() < 10000)
        QThread::msleep(1);
    ASSERT_EQ(bench.center.GetDeviceState(1), core::kDeviceOnline);
    const uint8_t on[] = {1};
    // Leaves a device message behind just before the module is destroyed, so shutdown is tried
    // with work possibly still waiting.
    bench.gt->Message(5, QELV_MSG_ALARM_INPUT, on, 1);
    EXPECT_TRUE(bench.gt->HasCallback(QELV_CALLBACK_CONNECTION));
    EXPECT_TRUE(bench.gt->HasCallback(QELV_CALLBACK_MESSAGE));
    // The adapters outlive the module, so they can be asked afterwards. Callbacks must be gone
    // from both, including the adapter on which no device logged in, or a later event would call
    // into a destroyed object.
    bench.module.reset();
    EXPECT_FALSE(bench.gt->HasCallback(QELV_CALLBACK_CONNECTION));
    EXPECT_FALSE(bench.gt->HasCallback(QELV_CALLBACK_MESSAGE));
    EXPECT_FALSE(bench.klw->HasCallback(QELV_CALLBACK_MESSAGE));
    EXPECT_EQ(bench.gt->LastArgs("Qelv_Logout"), std::vector<long long>{5});
}

}  // namespace
