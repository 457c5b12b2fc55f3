/*
 * Checks that the network SDK wrapper passes its arguments on to a loaded adapter plug-in and
 * brings the answer back, and that wrappers still answer when an export or the whole module is
 * absent. A test loads a plug-in by path, builds a wrapper on the module handle, makes calls and
 * reads the recorded names, texts and numbers back through FakeAdapterControl. Recorder and
 * wrapper are given the same path, and the fixture resets the recorder before each of its tests,
 * so counts start from zero.
 */
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/PlaySdkInterface.h"

#include "app/core/settings/ConfigInfo.h"
#include "platform/DynamicLibrary.h"
#include "tests/app/bus/support/FakeAdapterControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Gives the form in which expectations hold a pointer: its low 32 bits, so 0x7f0012345678 becomes
// 0x12345678 and null becomes 0. The mask is unsigned, so a set bit 31 does not make the result
// negative.
long long Low32(const void* pointer)
{
    return static_cast<long long>(reinterpret_cast<uintptr_t>(pointer) & 0xffffffffu);
}

class NetSdkInterfaceTest : public ::testing::Test {
protected:
    NetSdkInterfaceTest() : fake(FakeAdapterPath()) { fake.Reset(); }

    static void* Module(const std::string& path) { return platform::LoadLibraryAbsolute(path); }

    FakeAdapterControl fake;
};

TEST_F(NetSdkInterfaceTest, ArgumentsReachTheAdapterUnchanged)
{
    CNetSdkInterface sdk(6, Module(FakeAdapterPath()), P2P_CONFIG());
    // The scripted 41 comes back as the login result and then serves as the login handle in the
    // calls below.
    fake.ScriptLogin("10.1.2.3", 0, 41);
    LOGIN_DEVICE_INFO info{};
    EXPECT_EQ(sdk.Qelv_LoginDevice("10.1.2.3", 9000, "user", "pass", &info, 2), 41);
    // Texts and numbers are recorded apart: strings joined with a bar, the other arguments in
    // parameter order.
    EXPECT_EQ(fake.LastTexts("Qelv_LoginDevice"), "10.1.2.3|user|pass");
    EXPECT_EQ(fake.LastArgs("Qelv_LoginDevice"), (std::vector<long long>{9000, Low32(&info), 2}));

    // Large enough for every call below: the PTZ block and the 1000 bytes the read announces.
    char block[1024] = {};
    int user = 0;
    struct Row {
        const char* name;
        std::vector<long long> args;
    };
    // A false answer does not mean the call was dropped: its row below still expects one recorded
    // call, with the null pointer and the false flag both as 0.
    EXPECT_FALSE(sdk.Qelv_GetDevConfig(41, 2, -1, nullptr, block, 1000, 0, false));
    EXPECT_TRUE(sdk.Qelv_SetDevConfig(41, 6, 3, block, 7, true));
    EXPECT_TRUE(sdk.Qelv_SendPtzCtrl(41, 1, 21, block, 4, 5, false));
    EXPECT_TRUE(sdk.Qelv_PlaybackControl(77, 2, 3, 4, 5));
    EXPECT_TRUE(sdk.Qelv_SeekPlayBack(77, 1000, -1, 0, 1));
    EXPECT_EQ(sdk.Qelv_PlaybackByTime(41, 2, 100, 200, nullptr, nullptr, &user, 9), 0);
    sdk.Qelv_Logout(41);
    sdk.Qelv_SetMessageCallback(3, nullptr, &user);
    const Row rows[] = {
        {"Qelv_GetDevConfig", {41, 2, -1, 0, Low32(block), 1000, 0, 0}},
        {"Qelv_SetDevConfig", {41, 6, 3, Low32(block), 7, 1}},
        {"Qelv_SendPtzCtrl", {41, 1, 21, Low32(block), 4, 5, 0}},
        {"Qelv_PlaybackControl", {77, 2, 3, 4, 5}},
        {"Qelv_SeekPlayBack", {77, 1000, -1, 0, 1}},
        {"Qelv_PlaybackByTime", {41, 2, 100, 200, 0, 0, Low32(&user), 9}},
        {"Qelv_Logout", {41}},
        {"Qelv_SetMessageCallback", {3, 0, Low32(&user)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A count of exactly 1 ties the recorded arguments to the single call made above.
        EXPECT_EQ(fake.CallCount(row.name), 1);
        EXPECT_EQ(fake.LastArgs(row.name), row.args);
    }
}

TEST_F(NetSdkInterfaceTest, MissingExportsGiveTheirFailureValues)
{
    // The fixture resets only the plug-in it was built on, so the lite one needs its own recorder
    // and reset.
    FakeAdapterControl lite(FakeAdapterLitePath());
    lite.Reset();
    CNetSdkInterface sdk(2, Module(FakeAdapterLitePath()), P2P_CONFIG());
    EXPECT_TRUE(sdk.IsInitialised());
    KD_Record_Query_Info query{};
    KD_SEARCH_DEVICE_INFO found[2] = {};
    int count = 2;
    // 0 would mean "search started" and 0 or 1 "configured": the missing calls answer -1.
    EXPECT_EQ(sdk.Qelv_QueryRecrodFile(&query, nullptr, nullptr), -1);
    EXPECT_EQ(sdk.QELV_SetConfigOverNet(1, -1, nullptr, 144, 1000), -1);
    EXPECT_FALSE(sdk.QELV_AudioEnableSend(5, true));
    // For a download 0 is the failure value, unlike the -1 of the query and configuration calls.
    EXPECT_EQ(sdk.QELV_DownLoadByTime(1, 0, 1, 2, 0, "x", false, nullptr, nullptr, 0), 0);
    EXPECT_FALSE(sdk.Qelv_SearchDevice(found, &count, 10));
    EXPECT_FALSE(sdk.QELV_InitP2PServerAddress("a", 1, "b", "c", 3));
    // The exports it has still work.
    EXPECT_EQ(lite.LastArgs("Qelv_InitSDK"), std::vector<long long>{2});
}

TEST_F(NetSdkInterfaceTest, PresentExtrasAreCalled)
{
    CNetSdkInterface sdk(2, Module(FakeAdapterPath()), P2P_CONFIG());
    KD_CONFIG_NET_COMMON net{};
    EXPECT_EQ(sdk.QELV_SetConfigOverNet(1, -1, &net, 144, 1000), 1);
    EXPECT_TRUE(sdk.QELV_AudioEnableSend(5, true));
    // This 0 is the adapter's own answer; a missing export would give -1.
    EXPECT_EQ(sdk.Qelv_QueryRecrodFile(nullptr, nullptr, nullptr), 0);
}

TEST(SdkInterfaceWithoutModuleTest, EveryCallFails)
{
    CNetSdkInterface net(4, nullptr, P2P_CONFIG());
    // The wrapper counts as initialised even on a null module, so this flag alone does not show
    // that an adapter is there.
    EXPECT_TRUE(net.IsInitialised());
    LOGIN_DEVICE_INFO info{};
    EXPECT_EQ(net.Qelv_LoginDevice("a", 1, "u", "p", &info, 0), 0);
    EXPECT_FALSE(net.Qelv_InitSDK(4));
    EXPECT_EQ(net.Qelv_StartRealPlay(1, 0, 1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(net.Qelv_StopTalk(1, 0));
    net.Qelv_Logout(1);
    net.Qelv_SynDeviceTime(1);

    CPlaySdkInterface player(1, nullptr);
    EXPECT_FALSE(player.PlayApi_InputData(0, nullptr, 0, 0));
    EXPECT_FALSE(player.PlayApi_StopSound());
    EXPECT_EQ(player.PlayApi_GetSourceBufferRemain(0), 0);
    EXPECT_EQ(player.PlayApi_GetPlayPos(0), 0.0f);
}

}  // namespace
