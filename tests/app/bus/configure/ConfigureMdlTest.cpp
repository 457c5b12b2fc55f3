/*
 * Drives the configuration module through its login handshake on the calling thread. A request for
 * a logged-out device is parked while a login request goes out, and the login's answer then lets
 * the parked request run, refuses it or parks it again. Most tests send a preset move and count
 * Qelv_SendPtzCtrl calls on the fake adapter to see whether it reached the device.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/BusConstants.h"
#include "app/bus/configure/ConfigureConstants.h"

#include <gtest/gtest.h>

namespace {

using bustest::ConfigureTestBench;

class ConfigureMdlTest : public ::testing::Test {
protected:
    // A 261 go-to-preset for device 1, channel 2.
    static MODULE_MSG GoToPreset()
    {
        MODULE_MSG msg = ConfigureTestBench::Request(CMD_PTZ_OTHER, 1, 2);
        msg.SubType = configure::kPtzGoToPreset;
        msg.Param1 = 5;
        return msg;
    }

    // Parks a 261 for the logged-out device 1; the login request it sent.
    MODULE_MSG Park()
    {
        bench.Post(GoToPreset());
        // Parking must send the login request and nothing else, in particular no reply yet.
        const auto sent = bench.Sent();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? MODULE_MSG{} : sent[0];
    }

    // The login module's answer to `login`, handled by the module.
    void AnswerLogin(const MODULE_MSG& login, int result)
    {
        MODULE_MSG reply;
        // The reply is built from the login request itself, because the module has to match the
        // answer to what it parked.
        CProcessBase::MakeReply(login, reply, result);
        bench.Post(reply);
    }

    ConfigureTestBench bench;
};

TEST_F(ConfigureMdlTest, UnknownCodesAreRefused)
{
    for (int code : {int(CMD_UNHANDLED_CONFIG), 278, 349}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(bench.Run(ConfigureTestBench::Request(code, 1)), BUS_RESULT_UNHANDLED);
    }
}

TEST_F(ConfigureMdlTest, MissingDeviceOrAdapterIsRefusedWithoutCall)
{
    for (int device : {3, 99}) {
        SCOPED_TRACE(device);
        // Marked online so that a missing login cannot be what stops the request.
        bench.SetOnline(device, bustest::kBenchLoginHandle);
        MODULE_MSG msg = GoToPreset();
        msg.DeviceID = device;
        EXPECT_EQ(bench.Run(msg), -1);
    }
    EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), 0);
}

TEST_F(ConfigureMdlTest, LoggedOutDeviceParksAndAsksForLogin)
{
    const MODULE_MSG login = Park();
    EXPECT_EQ(login.Code, CMD_LOGIN_DEVICE);
    EXPECT_EQ(login.Kind, MSG_KIND_REQUEST);
    EXPECT_EQ(login.SrcModule, MODULE_CONFIGURE);
    EXPECT_EQ(login.DstModule, MODULE_LOGIN);
    EXPECT_EQ(login.DeviceID, 1);
    EXPECT_NE(login.ContextID, 0);
    EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), 0);
}

TEST_F(ConfigureMdlTest, LoginAnswerRunsOrRefusesTheParkedRequest)
{
    struct Row {
        int loginResult;
        bool online;
        int reply;
        int calls;
    };
    for (const Row& row : {Row{kLoginDone, true, 0, 1}, Row{kLoginAlreadyOnline, true, 0, 1},
                           Row{kLoginRefused, false, -1, 0}, Row{kLoginNoDeviceOrAdapter, false, -1, 0}}) {
        SCOPED_TRACE(row.loginResult);
        // An earlier row may have left device 1 online and calls counted, so both are set back
        // before parking again.
        bench.gt->Reset();
        bench.center.SetDeviceState(1, core::kDeviceLoggedOut);
        const MODULE_MSG login = Park();
        if (row.online)
            bench.SetOnline(1, bustest::kBenchLoginHandle);
        AnswerLogin(login, row.loginResult);
        const auto sent = bench.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Kind, MSG_KIND_REPLY);
        // The reply answers the parked request, with that request's code and Seq, and not the
        // login that came between.
        EXPECT_EQ(sent[0].Code, CMD_PTZ_OTHER);
        EXPECT_EQ(sent[0].DstModule, MODULE_GUI);
        EXPECT_EQ(sent[0].Seq, 100);
        EXPECT_EQ(sent[0].Result, row.reply);
        EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), row.calls);
    }
}

TEST_F(ConfigureMdlTest, ParkedRequestIsTakenOnlyOnce)
{
    const MODULE_MSG login = Park();
    bench.SetOnline(1, bustest::kBenchLoginHandle);
    AnswerLogin(login, kLoginDone);
    EXPECT_EQ(bench.Sent().size(), 1u);
    // A second answer finds no pending login and no parked request.
    AnswerLogin(login, kLoginDone);
    EXPECT_TRUE(bench.Sent().empty());
    EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), 1);
}

TEST_F(ConfigureMdlTest, StillLoggedOutAfterLoginParksAgain)
{
    const MODULE_MSG login = Park();
    // The login claims success, but SetOnline was not called and the record still says logged out.
    // The request is therefore parked once more under a new ContextID.
    AnswerLogin(login, kLoginAlreadyOnline);
    const auto sent = bench.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, CMD_LOGIN_DEVICE);
    EXPECT_NE(sent[0].ContextID, login.ContextID);
}

TEST_F(ConfigureMdlTest, OfflineDeviceIsNotParked)
{
    // Offline is a different state from logged out: the request goes straight to the adapter
    // without asking for a login.
    bench.center.SetDeviceState(1, core::kDeviceOffline);
    EXPECT_EQ(bench.Run(GoToPreset()), 0);
    EXPECT_EQ(bench.gt->CallCount("Qelv_SendPtzCtrl"), 1);
}

TEST_F(ConfigureMdlTest, NotificationsOfOtherCodesAreDropped)
{
    MODULE_MSG msg = ConfigureTestBench::Request(CMD_PTZ_OTHER, 1);
    msg.Kind = MSG_KIND_NOTIFY;
    bench.Post(msg);
    EXPECT_TRUE(bench.Sent().empty());
}

}  // namespace
