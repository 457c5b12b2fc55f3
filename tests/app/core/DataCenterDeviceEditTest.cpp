/*
 * Checks that EditDevice runs a callback on the same record that lookups hand out, and that handle
 * lookups with a protocol tell apart devices whose adapters gave out the same number. The fixture
 * builds and loads a new CDataCenter for each test, so edits do not carry over.
 */
#include "app/core/DataCenter.h"

#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

namespace {

class DataCenterDeviceEditTest : public ::testing::Test {
protected:
    // The id of the found device (its reference released), or 0.
    static int IdOf(DEVICE_INFO* device)
    {
        if (device == nullptr)
            return 0;
        // Copied first, because the record must not be read after its reference is given back.
        const int id = device->ID;
        device->Release();
        return id;
    }

    CDataCenter center;
    coretest::LoadedDataCenter loaded{center};
};

TEST_F(DataCenterDeviceEditTest, HandlesNameDevicesOnlyWithTheirAdapter)
{
    // Devices 1 and 4 use protocol 9, device 2 protocol 10: each adapter numbers from 1.
    ASSERT_TRUE(center.EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 3; }));
    ASSERT_TRUE(center.EditDevice(2, [](DEVICE_INFO& d) {
        d.LoginHandle = 3;
        d.ConfigHandle = 5;
    }));
    ASSERT_TRUE(center.EditDevice(4, [](DEVICE_INFO& d) { d.ConfigHandle = 5; }));
    // A login or config of 0 expects no device. Handle 3 means device 1 under protocol 9 but
    // device 2 under protocol 10, and handle 0 finds nobody although device 4 was given no login
    // handle.
    struct Row {
        int protocol;
        int handle;
        int login;
        int config;
    };
    for (const Row& row : {Row{9, 3, 1, 0}, Row{10, 3, 2, 0}, Row{11, 3, 0, 0}, Row{9, 5, 0, 4}, Row{10, 5, 0, 2},
                           Row{9, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.protocol << "/" << row.handle);
        EXPECT_EQ(IdOf(center.FindDeviceByLoginHandle(row.protocol, row.handle)), row.login);
        EXPECT_EQ(IdOf(center.FindDeviceByConfigHandle(row.protocol, row.handle)), row.config);
    }
}

TEST_F(DataCenterDeviceEditTest, EditRunsOnTheSharedRecord)
{
    // An unknown id returns false without running the callback, which would fail the test.
    EXPECT_FALSE(center.EditDevice(99, [](DEVICE_INFO&) { FAIL() << "no device 99"; }));
    ASSERT_TRUE(center.EditDevice(1, [](DEVICE_INFO& d) { d.TotalChannel = 16; }));
    DEVICE_INFO* device = center.FindDevice(1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->TotalChannel, 16);
    device->Release();
}

}  // namespace
