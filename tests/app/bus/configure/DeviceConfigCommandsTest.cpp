/*
 * Runs the per-device configuration requests against a fake adapter: channel names, generic reads
 * and writes, the stream check and the alarm output switch. Each test scripts the adapter's
 * answers, runs a message through the bench and compares the reply, the recorded call arguments
 * and what the data center holds afterwards. Device 1 is logged in for all tests unless one takes
 * the handle away or changes the device state. Refusals are checked by call counts as well as by
 * the reply, because a refused request must not reach the device.
 */
#include "tests/app/bus/configure/ConfigureTestBench.h"

#include "app/bus/configure/ConfigureConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using bustest::ConfigureTestBench;
using namespace configure;

class DeviceConfigCommandsTest : public ::testing::Test {
protected:
    DeviceConfigCommandsTest() { bench.SetOnline(1, bustest::kBenchLoginHandle); }

    // Clearing the whole block first supplies the NUL after the copied text and makes a byte-wise
    // comparison of two blocks meaningful. The text must be shorter than the block.
    static KD_CHANNELNAME_CFG Names(const char* first)
    {
        KD_CHANNELNAME_CFG names;
        std::memset(&names, 0, sizeof names);
        std::memcpy(&names, first, std::strlen(first));
        return names;
    }

    // Scripts the two stream-check reads.
    void ScriptStream(int kind, int exempt, unsigned char flag)
    {
        // The first read carries the kind at byte 4 and the exempt value at byte 8, the second a
        // single flag byte. All other bytes are 0, so a result can depend only on these three
        // values.
        unsigned char streamEx[kStreamExBlockSize] = {};
        std::memcpy(streamEx + 4, &kind, sizeof kind);
        std::memcpy(streamEx + 8, &exempt, sizeof exempt);
        unsigned char stream[kStreamBlockSize] = {};
        stream[kStreamFlagOffset] = flag;
        bench.gt->ScriptConfig(QELV_CFG_STREAM_EX, streamEx, sizeof streamEx, true);
        bench.gt->ScriptConfig(QELV_CFG_STREAM, stream, sizeof stream, true);
    }

    ConfigureTestBench bench;
};

TEST_F(DeviceConfigCommandsTest, GetChannelNameStoresTheBlock)
{
    const KD_CHANNELNAME_CFG names = Names("Hall-Wide");
    bench.gt->ScriptConfig(QELV_CFG_CHANNEL_NAME, &names, sizeof names, true);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_GET_CHANNEL_NAME, 1)), 0);
    KD_CHANNELNAME_CFG stored;
    ASSERT_EQ(bench.center.GetChannelNames(1, &stored), 0);
    // The whole block is compared, not just the first name, so a partial copy would fail.
    EXPECT_EQ(std::memcmp(&stored, &names, sizeof names), 0);
    const auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0], bustest::kBenchLoginHandle);
    EXPECT_EQ(args[1], QELV_CFG_CHANNEL_NAME);
    EXPECT_EQ(args[2], kWholeDevice);
    EXPECT_EQ(args[5], kConfigReadWaitMs);
}

TEST_F(DeviceConfigCommandsTest, FailedReadKeepsTheStoredNames)
{
    const KD_CHANNELNAME_CFG names = Names("Old");
    // Names are stored beforehand and no read is scripted. The failed read must leave the old
    // block in place instead of clearing it or storing an empty buffer.
    bench.center.SetChannelNames(1, &names);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_GET_CHANNEL_NAME, 1)), -1);
    KD_CHANNELNAME_CFG stored;
    ASSERT_EQ(bench.center.GetChannelNames(1, &stored), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&stored), "Old");
}

TEST_F(DeviceConfigCommandsTest, SetChannelNameWritesTheStoredBlock)
{
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_SET_CHANNEL_NAME, 1)), 0);
    auto args = bench.gt->LastArgs("Qelv_SetDevConfig");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], QELV_CFG_CHANNEL_NAME);
    EXPECT_EQ(args[2], kWholeDevice);

    // The adapter reports a refused write as 0, which has to reach the sender as -1.
    bench.gt->ScriptResult("Qelv_SetDevConfig", 0);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_SET_CHANNEL_NAME, 1)), -1);
}

TEST_F(DeviceConfigCommandsTest, ChannelNamesUseTheConfigurationLogin)
{
    // With this flag set, the device's normal handle 5 is not the one to use for configuration.
    // The module has to log in separately, and the fake hands out 42 for that login.
    bench.center.EditDevice(2, [](DEVICE_INFO& d) { d.CfgLoginFlag = 1; });
    bench.SetOnline(2, 5);
    bench.gt->ScriptLogin("CLOUD2", 0, 42);
    const KD_CHANNELNAME_CFG names = Names("Cam");
    bench.gt->ScriptConfig(QELV_CFG_CHANNEL_NAME, &names, sizeof names, true);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_GET_CHANNEL_NAME, 2)), 0);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_GetDevConfig")[0], 42);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_SET_CHANNEL_NAME, 2)), 0);
    EXPECT_EQ(bench.gt->LastArgs("Qelv_SetDevConfig")[0], 42);
    // The read and the write both used 42 after a single login, so the second request reuses the
    // handle that the first one obtained.
    EXPECT_EQ(bench.gt->LoginAttempts("CLOUD2"), 1);
}

TEST_F(DeviceConfigCommandsTest, NoHandleIsRefusedWithoutCall)
{
    bench.SetOnline(1, 0);
    for (int code : {int(CMD_GET_CHANNEL_NAME), int(CMD_SET_CHANNEL_NAME), int(CMD_STREAM_CONFIG)}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(bench.Run(ConfigureTestBench::Request(code, 1)), -1);
    }
    // The switch request needs a supported control type in Param5, otherwise it would be refused
    // for that reason and the missing handle would not be tested.
    MODULE_MSG io = ConfigureTestBench::Request(CMD_IO_CONTROL, 1);
    io.Param5 = kIoAlarmOutput;
    EXPECT_EQ(bench.Run(io), -1);
    EXPECT_EQ(bench.gt->CallCount("Qelv_GetDevConfig") + bench.gt->CallCount("Qelv_SetDevConfig") +
                  bench.gt->CallCount("Qelv_IoControl"),
              0);
}

TEST_F(DeviceConfigCommandsTest, GenericReadAndWritePassTheSendersBuffers)
{
    std::vector<unsigned char> in(16), out(64);
    // Param4 names the input buffer and Param3 the output buffer. The read uses both, while the
    // write further down takes its data from Param3 alone.
    const int32_t inKey = bench.handles.Register(in.data());
    const int32_t outKey = bench.handles.Register(out.data());
    const unsigned char answer[4] = {1, 2, 3, 4};
    // The adapter command 41 is passed through from Param5 unchanged, so the script has to be
    // stored under the same number.
    bench.gt->ScriptConfig(41, answer, sizeof answer, true);

    MODULE_MSG get = ConfigureTestBench::Request(CMD_GET_CONFIG, 1, 9);
    get.Param5 = 41;
    get.SubType = 3;
    get.Param4 = inKey;
    get.Param3 = outKey;
    EXPECT_EQ(bench.Run(get), 0);
    // The last answer byte arrives in the sender's own vector, which shows that the key led to the
    // right buffer.
    EXPECT_EQ(out[3], 4);
    auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[1], 41);
    EXPECT_EQ(args[2], 3);
    EXPECT_EQ(args[3], static_cast<long long>(reinterpret_cast<uintptr_t>(in.data()) & 0xffffffffu));
    EXPECT_EQ(args[5], kConfigReadWaitMs);
    // The 9 given to Request is handed on to the adapter, as argument 6 of a read and as argument
    // 4 of a write.
    EXPECT_EQ(args[6], 9);

    get.Param4 = 0;  // no input buffer
    EXPECT_EQ(bench.Run(get), 0);
    // An input key of 0 is allowed and becomes a null pointer, unlike an output key of 0, which is
    // refused.
    EXPECT_EQ(bench.gt->LastArgs("Qelv_GetDevConfig")[3], 0);

    MODULE_MSG set = ConfigureTestBench::Request(CMD_SET_CONFIG, 1, 9);
    set.Param5 = 41;
    set.SubType = 3;
    set.Param3 = outKey;
    EXPECT_EQ(bench.Run(set), 0);
    args = bench.gt->LastArgs("Qelv_SetDevConfig");
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[3], static_cast<long long>(reinterpret_cast<uintptr_t>(out.data()) & 0xffffffffu));
    EXPECT_EQ(args[4], 9);
}

TEST_F(DeviceConfigCommandsTest, UnknownBufferKeyIsRefusedWithoutCall)
{
    std::vector<unsigned char> out(64);
    const int32_t outKey = bench.handles.Register(out.data());
    // The same buffer is registered twice to get a second key. After its release that key must no
    // longer resolve, although the memory is still alive and outKey still works.
    const int32_t released = bench.handles.Register(out.data());
    bench.handles.Release(released);
    struct Row {
        int code;
        int32_t param4;
        int32_t param3;
    };
    // The row with 999 has a valid output key, so only the unknown input key can cause its
    // refusal. The other rows fail on Param3, once with no key and once with the released one.
    for (const Row& row : {Row{CMD_GET_CONFIG, 0, 0}, Row{CMD_GET_CONFIG, 0, released},
                           Row{CMD_GET_CONFIG, 999, outKey}, Row{CMD_SET_CONFIG, 0, 0},
                           Row{CMD_SET_CONFIG, 0, released}}) {
        SCOPED_TRACE(row.code);
        MODULE_MSG msg = ConfigureTestBench::Request(row.code, 1);
        msg.Param4 = row.param4;
        msg.Param3 = row.param3;
        EXPECT_EQ(bench.Run(msg), -1);
    }
    EXPECT_EQ(bench.gt->CallCount("Qelv_GetDevConfig") + bench.gt->CallCount("Qelv_SetDevConfig"), 0);
}

TEST_F(DeviceConfigCommandsTest, StreamCheckSetsTheDecodeFlag)
{
    struct Row {
        int kind;
        int exempt;
        unsigned char flag;
        int expected;
    };
    // Only kind 8, an exempt value other than 10 and a set flag byte together give 1. Each later
    // row changes one of the three and gets 0. The reply is 0 for all of them: a cleared flag is a
    // valid outcome, not an error.
    for (const Row& row : {Row{8, 3, 1, 1}, Row{8, 10, 1, 0}, Row{7, 3, 1, 0}, Row{8, 3, 0, 0}}) {
        SCOPED_TRACE(row.kind * 100 + row.exempt * 10 + row.flag);
        ScriptStream(row.kind, row.exempt, row.flag);
        EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_STREAM_CONFIG, 1, 2)), 0);
        CHANNEL_EXT_INFO info;
        ASSERT_EQ(bench.center.GetChannelExtInfo(1, 2, &info), 0);
        EXPECT_EQ(info.DevID, 1);
        EXPECT_EQ(info.Channel, 2);
        EXPECT_EQ(info.Flag, row.expected);
    }
    // These are the arguments of the last call, so the plain stream block is read after the
    // extended one, and with the wait time left to the adapter.
    const auto args = bench.gt->LastArgs("Qelv_GetDevConfig");
    EXPECT_EQ(args[1], QELV_CFG_STREAM);
    EXPECT_EQ(args[5], kAdapterChoosesWait);
}

TEST_F(DeviceConfigCommandsTest, StreamCheckKeepsAnExistingPassword)
{
    CHANNEL_EXT_INFO info;
    info.DevID = 1;
    info.Channel = 2;
    // Seven bytes are six letters and the terminating NUL, so that the comparison below can treat
    // the block as a string.
    std::memcpy(info.Block, "secret", 7);
    info.Value = 5;
    bench.center.SetChannelExtInfo(1, 2, info);
    ScriptStream(8, 3, 1);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_STREAM_CONFIG, 1, 2)), 0);
    CHANNEL_EXT_INFO stored;
    ASSERT_EQ(bench.center.GetChannelExtInfo(1, 2, &stored), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.Block), "secret");
    EXPECT_EQ(stored.Value, 5);
    // The flag changes while password and value stay, so the module updates the existing record
    // and does not replace it with a new one.
    EXPECT_EQ(stored.Flag, 1);
}

TEST_F(DeviceConfigCommandsTest, FailedStreamReadChangesNothing)
{
    unsigned char streamEx[kStreamExBlockSize] = {};
    // Only the first of the two reads is scripted. Its kind is 0, which alone would lead to a
    // cleared flag and a reply of 0, so the -1 shows that the second read is made and its failure
    // counts.
    bench.gt->ScriptConfig(QELV_CFG_STREAM_EX, streamEx, sizeof streamEx, true);
    EXPECT_EQ(bench.Run(ConfigureTestBench::Request(CMD_STREAM_CONFIG, 1, 2)), -1);
    // A nonzero result means there is no record for this channel: the failed check has not created
    // one.
    EXPECT_NE(bench.center.GetChannelExtInfo(1, 2, nullptr), 0);
}

TEST_F(DeviceConfigCommandsTest, StreamCheckParksForALoggedOutDevice)
{
    // The handle from the constructor is still set, so it is the device state that holds the
    // request back.
    bench.center.SetDeviceState(1, core::kDeviceLoggedOut);
    bench.Post(ConfigureTestBench::Request(CMD_STREAM_CONFIG, 1, 2));
    const auto sent = bench.Sent();
    // The one message sent is a login request. The stream request itself has no reply yet and has
    // made no adapter call.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, CMD_LOGIN_DEVICE);
    EXPECT_EQ(bench.gt->CallCount("Qelv_GetDevConfig"), 0);
}

TEST_F(DeviceConfigCommandsTest, AlarmOutputSwitch)
{
    MODULE_MSG msg = ConfigureTestBench::Request(CMD_IO_CONTROL, 1, 5);
    msg.SubType = 3;
    // A control type other than the alarm output is turned down before the adapter is called.
    msg.Param5 = 2;
    EXPECT_EQ(bench.Run(msg), -1);
    EXPECT_EQ(bench.gt->CallCount("Qelv_IoControl"), 0);

    msg.Param5 = kIoAlarmOutput;
    EXPECT_EQ(bench.Run(msg), 0);
    const auto args = bench.gt->LastArgs("Qelv_IoControl");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], bustest::kBenchLoginHandle);
    EXPECT_EQ(args[1], kIoAlarmOutput);
    EXPECT_EQ(args[3], 4);
    // Read as two little-endian 16-bit values, the four bytes are 3, taken from SubType, and 1.
    // The 5 given to Request does not appear as it is. The outer parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(bench.gt->LastBlock("Qelv_IoControl"), (std::vector<unsigned char>{3, 0, 1, 0}));

    bench.gt->ScriptResult("Qelv_IoControl", 0);
    EXPECT_EQ(bench.Run(msg), -1);
}

}  // namespace
