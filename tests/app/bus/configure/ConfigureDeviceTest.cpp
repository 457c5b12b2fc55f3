/*
 * Checks which handle CConfigureDevice yields for configuration calls: a separate configuration
 * login for a cloud device whose CfgLoginFlag is set, and the ordinary login handle otherwise.
 * Each lookup builds a new CConfigureDevice, so a handle reused by the next lookup is looked for
 * in the device record. Logins are scripted and counted on the fake adapter.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/ConfigureDevice.h"

#include <gtest/gtest.h>

namespace {

using bustest::ConfigureTestBench;

class ConfigureDeviceTest : public ::testing::Test {
protected:
    int ConfigHandleOf(int deviceId)
    {
        CConfigureDevice device(&bench.center, bench.sdk.get(), deviceId);
        return device.ConfigLoginHandle();
    }

    int StoredConfigHandle(int deviceId)
    {
        // Starts at -1 so that a lambda that never ran is told apart from a stored 0.
        int handle = -1;
        bench.center.EditDevice(deviceId, [&handle](DEVICE_INFO& d) { handle = d.ConfigHandle; });
        return handle;
    }

    void SetFlag(int deviceId, uint8_t flag)
    {
        bench.center.EditDevice(deviceId, [flag](DEVICE_INFO& d) { d.CfgLoginFlag = flag; });
    }

    ConfigureTestBench bench;
};

TEST_F(ConfigureDeviceTest, MissingDeviceOrAdapterIsNotUsable)
{
    EXPECT_TRUE(CConfigureDevice(&bench.center, bench.sdk.get(), 1).IsUsable());
    // Device 3 names an adapter the bench does not load, and 99 is not in its list.
    EXPECT_FALSE(CConfigureDevice(&bench.center, bench.sdk.get(), 3).IsUsable());
    EXPECT_FALSE(CConfigureDevice(&bench.center, bench.sdk.get(), 99).IsUsable());
}

TEST_F(ConfigureDeviceTest, CloudDeviceWithFlagLogsInOnceForConfiguration)
{
    SetFlag(2, 1);
    bench.SetOnline(2, 5);
    bench.gt->ScriptLogin("CLOUD2", 0, 42);
    EXPECT_EQ(ConfigHandleOf(2), 42);
    EXPECT_EQ(ConfigHandleOf(2), 42);
    EXPECT_EQ(bench.gt->LoginAttempts("CLOUD2"), 1);
    EXPECT_EQ(StoredConfigHandle(2), 42);
    const auto args = bench.gt->LastArgs("Qelv_LoginDevice");
    ASSERT_EQ(args.size(), 3u);  // port, block, mode
    EXPECT_EQ(args[0], 0);
    EXPECT_EQ(args[2], kQelvLoginConfig);
    EXPECT_EQ(bench.gt->LastTexts("Qelv_LoginDevice"), "CLOUD2|u|p");

    // The login module clears the handle when that login loses its connection.
    bench.center.EditDevice(2, [](DEVICE_INFO& d) { d.ConfigHandle = 0; });
    EXPECT_EQ(ConfigHandleOf(2), 42);
    EXPECT_EQ(bench.gt->LoginAttempts("CLOUD2"), 2);
}

TEST_F(ConfigureDeviceTest, RefusedConfigurationLoginStoresNothing)
{
    SetFlag(2, 1);
    bench.gt->ScriptLogin("CLOUD2", -1, 0);
    EXPECT_EQ(ConfigHandleOf(2), 0);
    EXPECT_EQ(StoredConfigHandle(2), 0);
}

TEST_F(ConfigureDeviceTest, OtherDevicesUseTheLoginHandle)
{
    struct Row {
        int device;
        uint8_t flag;
    };
    // Device 2 is the cloud device without the flag; device 1 has an IP address, with the flag and
    // without. In all three rows the handle is the 5 from SetOnline, with no login call.
    for (const Row& row : {Row{2, 0}, Row{1, 1}, Row{1, 0}}) {
        SCOPED_TRACE(row.device);
        SetFlag(row.device, row.flag);
        bench.SetOnline(row.device, 5);
        EXPECT_EQ(ConfigHandleOf(row.device), 5);
    }
    EXPECT_EQ(bench.gt->CallCount("Qelv_LoginDevice"), 0);
}

}  // namespace
