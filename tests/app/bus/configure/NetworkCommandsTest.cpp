/*
 * Covers changing a device's network settings, directly or by broadcast, and synchronising its
 * time. The direct change logs in with the data carried in the message, writes the block and logs
 * out again, while the broadcast needs no login. Tests script the fake adapter's results and
 * compare the reply with the calls it recorded.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/LoginInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using bustest::ConfigureTestBench;
using namespace configure;

constexpr int kGt = 9;

// The login data is copied as raw bytes to the start of Text2 and the network block lies in Text1.
// strncpy pads short texts with zeros but adds no NUL to one that fills its field.
MODULE_MSG ChangeNet(int code, int protocolId, const char* address = "127.0.0.9", const char* password = "pw")
{
    MODULE_MSG msg = ConfigureTestBench::Request(code, 0);
    LOGININFO login;
    std::memset(&login, 0, sizeof login);
    login.ProtocolId = protocolId;
    std::strncpy(login.Address, address, sizeof login.Address);
    login.Port = 37777;
    std::strncpy(login.UserName, "admin", sizeof login.UserName);
    std::strncpy(login.PassWord, password, sizeof login.PassWord);
    std::memcpy(msg.Text2, &login, sizeof login);
    msg.Text1[0] = 'N';  // first byte of the network block
    return msg;
}

class NetworkCommandsTest : public ::testing::Test {
protected:
    ConfigureTestBench bench;
};

TEST_F(NetworkCommandsTest, ChangeNetLogsInWritesAndLogsOut)
{
    bench.gt->ScriptLogin("127.0.0.9", 0, 33);
    EXPECT_EQ(bench.Run(ChangeNet(CMD_SET_NET_CONFIG, kGt)), 0);
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice"), "127.0.0.9|admin|pw");
    auto args = bench.gt->LastArgs("Qelv_LoginDevice");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], 37777);
    EXPECT_EQ(args[2], kQelvLoginByAddress);
    args = bench.gt->LastArgs("Qelv_SetDevConfig");
    ASSERT_EQ(args.size(), 6u);
    // Handle 33 comes from the login scripted above, so the write and the logout both use this
    // temporary login.
    EXPECT_EQ(args[0], 33);
    EXPECT_EQ(args[1], QELV_CFG_NET);
    EXPECT_EQ(args[2], kWholeDevice);
    EXPECT_EQ(args[4], kNetWriteFlag);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_Logout"), std::vector<long long>{33});
}

TEST_F(NetworkCommandsTest, ChangeNetFailures)
{
    struct Row {
        const char* what;
        int protocolId;
        int loginFailures;
        int writeResult;
        int logouts;
    };
    // A logout is due only after a successful login: a refused write still logs out once, while a
    // wrong password or a protocol without an adapter leaves nothing to close.
    for (const Row& row : {Row{"wrong password", kGt, -1, 1, 0}, Row{"write refused", kGt, 0, 0, 1},
                           Row{"no adapter", 5, 0, 1, 0}}) {
        SCOPED_TRACE(row.what);
        // Clears recorded calls and scripts, so the logout count belongs to the current row alone.
        bench.gt->Reset();
        bench.gt->ScriptLogin("127.0.0.9", row.loginFailures, 33);
        bench.gt->ScriptResult("Qelv_SetDevConfig", row.writeResult);
        EXPECT_EQ(bench.Run(ChangeNet(CMD_SET_NET_CONFIG, row.protocolId)), -1);
        EXPECT_EQ(bench.gt->CallCount("Qelv_Logout"), row.logouts);
    }
}

TEST_F(NetworkCommandsTest, LoginTextsWithoutNulStayInTheirFields)
{
    MODULE_MSG msg = ChangeNet(CMD_SET_NET_CONFIG, kGt);
    LOGININFO login;
    std::memcpy(&login, msg.Text2, sizeof login);
    std::memset(login.Address, 'a', sizeof login.Address);
    std::memset(login.UserName, 'u', sizeof login.UserName);
    std::memset(login.PassWord, 'p', sizeof login.PassWord);
    std::memcpy(msg.Text2, &login, sizeof login);
    // The bytes behind the structure are filled too, so a text read beyond its end would pick up a
    // z and not happen to stop at a zero.
    std::memset(msg.Text2 + sizeof login, 'z', sizeof msg.Text2 - sizeof login);
    bench.gt->ScriptLogin(std::string(20, 'a').c_str(), 0, 33);
    EXPECT_EQ(bench.Run(msg), 0);
    // The texts keep their full field widths of 20, 64 and 64 characters, so the module has to add
    // the terminators in copies of its own.
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice"),
              std::string(20, 'a') + "|" + std::string(64, 'u') + "|" + std::string(64, 'p'));
}

TEST_F(NetworkCommandsTest, BroadcastCountsZeroAndOneAsSuccess)
{
    struct Row {
        int adapterResult;
        int reply;
    };
    // Here 0 is not a failure as it is for the other adapter calls. Values outside 0 and 1, on
    // either side, become -1.
    for (const Row& row : {Row{0, 0}, Row{1, 0}, Row{-1, -1}, Row{2, -1}}) {
        SCOPED_TRACE(row.adapterResult);
        bench.gt->ScriptResult("QELV_SetConfigOverNet", row.adapterResult);
        EXPECT_EQ(bench.Run(ChangeNet(CMD_SET_NET_CONFIG_BROADCAST, kGt)), row.reply);
    }
    const auto args = bench.gt->LastArgs("QELV_SetConfigOverNet");
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], kBroadcastFirst);
    EXPECT_EQ(args[1], kBroadcastSecond);
    EXPECT_EQ(args[3], 144);
    EXPECT_EQ(args[4], kBroadcastWaitMs);
    // Protocol 5 has no adapter on this bench, so the request fails.
    EXPECT_EQ(bench.Run(ChangeNet(CMD_SET_NET_CONFIG_BROADCAST, 5)), -1);
    EXPECT_EQ(bench.gt->CallCount("Qelv_LoginDevice"), 0);
}

TEST_F(NetworkCommandsTest, SyncTimeUsesTheConfigurationHandleAndAnswersNothing)
{
    MODULE_MSG msg = ConfigureTestBench::Request(CMD_SYNC_TIME, 1);
    msg.Kind = MSG_KIND_NOTIFY;
    bench.Post(msg);
    // The device has no handle yet, so the notification is dropped without a call.
    EXPECT_EQ(bench.gt->CallCount("Qelv_SynDeviceTime"), 0);  // not logged in

    bench.SetOnline(1, bustest::kBenchLoginHandle);
    bench.Post(msg);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_SynDeviceTime"), std::vector<long long>{bustest::kBenchLoginHandle});
    msg.DeviceID = 99;
    bench.Post(msg);
    // The count stays at 1 because device 99 is unknown. None of the three notifications gets a
    // reply, whether it was carried out or not.
    EXPECT_EQ(bench.gt->CallCount("Qelv_SynDeviceTime"), 1);
    EXPECT_TRUE(bench.Sent().empty());
}

}  // namespace
