// The configuration handle: what it posts, the buffer keys, and the signals of its replies.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/configure/LoginInfo.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/HandleTable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace handletest;

namespace {

// Bench whose handle posts into a recording poster and calls a recording relay. No command is
// executed, so tests play the other side by passing a made-up reply to OnCommandResult.
struct ConfigureBench : HandleTestBench {
    ConfigureBench()
    {
        HANDLE_HOST host;
        host.poster = &poster;
        host.relay = &relay;
        configure.SetHost(host);
    }
    // Starts from a copy of the request, so the sequence number, device and buffer keys still
    // match, then overwrites what a reply changes.
    COMMAND_MSG Reply(const COMMAND_MSG& request, int result, int subType = 0)
    {
        COMMAND_MSG reply = request;
        reply.Kind = MSG_KIND_REPLY;
        reply.Result = result;
        reply.SubType = subType;
        return reply;
    }
    // Declared before the handle that uses it, so it is built first and destroyed last.
    CHandleTable handles;
    CConfigureHandle configure{center, handle.get(), handles};
};

// Buffers travel as table keys and not as raw pointers: the input under Param4, the output under
// Param3. The size, 64, goes in Channel, and the device channel in SubType, where -1 passes
// through unchanged. The returned number must equal the posted Seq so that a caller can match the
// reply.
TEST(ConfigureHandle, RemoteConfigReturnsTheSeqOfItsRequestAndCarriesBufferKeys)
{
    ConfigureBench b;
    char in[8] = {};
    char out[64] = {};
    const int first = b.configure.GetRemoteConfig(1, -1, 1020, in, out, 64);
    const int second = b.configure.SetRemoteConfig(1, 2, 1021, out, 64);
    EXPECT_GT(second, first);
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_GET_CONFIG, posted[0].Code);
    EXPECT_EQ(first, posted[0].Seq);
    EXPECT_EQ(-1, posted[0].SubType);
    EXPECT_EQ(1020, posted[0].Param5);
    EXPECT_EQ(64, posted[0].Channel);
    EXPECT_EQ(in, b.handles.Resolve(posted[0].Param4));
    EXPECT_EQ(out, b.handles.Resolve(posted[0].Param3));
    EXPECT_EQ(second, posted[1].Seq);
    EXPECT_EQ(out, b.handles.Resolve(posted[1].Param3));
    // Both requests refer to the same output array. After both releases neither message's key
    // resolves any more.
    b.configure.ReleaseBuffers(posted[0]);
    b.configure.ReleaseBuffers(posted[1]);
    EXPECT_EQ(nullptr, b.handles.Resolve(posted[0].Param4));
    EXPECT_EQ(nullptr, b.handles.Resolve(posted[0].Param3));
    EXPECT_EQ(nullptr, b.handles.Resolve(posted[1].Param3));
}

// A get reply with result 1 and a set reply with result 0 both signal true, and -1 signals false
// for either. The block's key must be gone after failures too, or each failed request would leave
// an entry in the table.
TEST(ConfigureHandle, DecoderTourRepliesSignalTheirOutcomeAndReleaseTheBlock)
{
    struct Row {
        int code;
        int result;
        bool ok;
    } rows[] = {{CMD_GET_DECODER_TOUR, 1, true},
                {CMD_GET_DECODER_TOUR, -1, false},
                {CMD_SET_DECODER_TOUR, 0, true},
                {CMD_SET_DECODER_TOUR, -1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        ConfigureBench b;
        // The spies are connected before the reply is delivered, since a signal emitted earlier
        // would not be counted.
        QSignalSpy get(&b.configure, &CConfigureHandle::updateDigiChTourCfg);
        QSignalSpy set(&b.configure, &CConfigureHandle::digiChTourSeted);
        int block = 0;
        if (row.code == CMD_GET_DECODER_TOUR)
            b.configure.GetDecoderConfig(8, 1, &block);
        else
            b.configure.SetDecoderConfig(8, 1, &block);
        const COMMAND_MSG request = b.poster.Take().at(0);
        EXPECT_EQ(1, request.Param5);
        EXPECT_EQ(&block, b.handles.Resolve(request.Param3));
        b.configure.OnCommandResult(request, b.Reply(request, row.result));
        QSignalSpy& spy = row.code == CMD_GET_DECODER_TOUR ? get : set;
        ASSERT_EQ(1, spy.count());
        EXPECT_EQ(row.ok, spy.at(0).at(0).toBool());
        EXPECT_EQ(nullptr, b.handles.Resolve(request.Param3));
    }
}

// A good screen reply with sub type 2 stores 4 and with 0 stores 1; a decoder link reply also
// gives 1. In the failed row the value ends as 4, although its sub type is 1. The refresh signal
// is emitted once in each case, including the failure.
TEST(ConfigureHandle, ScreenDivisionRepliesStoreOneOrFourScreens)
{
    struct Row {
        int code;
        int subType;
        int result;
        int division;
    } rows[] = {{CMD_GET_SCREEN_DIV, 2, 0, 4}, {CMD_GET_SCREEN_DIV, 0, 0, 1}, {CMD_LINK_DECODER, 0, 0, 1},
                {CMD_GET_SCREEN_DIV, 1, -1, 4}};
    for (const Row& row : rows) {
        ConfigureBench b;
        // The division is kept as a value of the online device, so device 4 has to be online
        // before the reply arrives.
        b.Online(4);
        QSignalSpy spy(&b.configure, &CConfigureHandle::refreshDecodeScreenDiv);
        COMMAND_MSG request{};
        request.Code = row.code;
        request.DeviceID = 4;
        b.configure.OnCommandResult(request, b.Reply(request, row.result, row.subType));
        EXPECT_EQ(row.division, b.center.GetOnlineDeviceValue(4));
        ASSERT_EQ(1, spy.count());
        EXPECT_EQ(4ul, spy.at(0).at(0).value<ulong>());
    }
}

// The icon number is the reverse of the output state: switched on gives image 0, switched off
// gives image 1. A failed reply must leave the icon alone, so it adds no line to the log.
TEST(ConfigureHandle, AlarmOutputRepliesSetTheOutputIcon)
{
    ConfigureBench b;
    for (uint8_t on : {1, 0}) {
        b.configure.IoControl(3, 1, 1, on);
        const COMMAND_MSG request = b.poster.Take().at(0);
        EXPECT_EQ(CMD_IO_CONTROL, request.Code);
        EXPECT_EQ(1, request.SubType);
        EXPECT_EQ(1, request.Param5);
        // Channel carries the on/off state here, not a channel number.
        EXPECT_EQ(on, request.Channel);
        b.configure.OnCommandResult(request, b.Reply(request, 0, 1));
        EXPECT_EQ(QStringList({QStringLiteral("SetChannelImage 1 %1 1 1").arg(on ? 0 : 1)}), b.log.Take());
        b.configure.OnCommandResult(request, b.Reply(request, -1, 1));
        EXPECT_TRUE(b.log.Take().isEmpty());
    }
}

// Four replies, a good and a failed one for each of get and set, must add up to two refreshes and
// a single failure signal with -1 as its second argument.
TEST(ConfigureHandle, ChannelNameRepliesRefreshOrReportTheFailure)
{
    ConfigureBench b;
    QSignalSpy refresh(&b.configure, &CConfigureHandle::sig_RefreshChannelName);
    QSignalSpy failed(&b.configure, &CConfigureHandle::sig_GetChannelNameResult);
    b.configure.GetChannelName(2);
    COMMAND_MSG request = b.poster.Take().at(0);
    b.configure.OnCommandResult(request, b.Reply(request, 0));
    b.configure.OnCommandResult(request, b.Reply(request, -1));
    KD_CHANNELNAME_CFG names{};
    std::strcpy(names.Channels[0].Name, "Hall");
    b.configure.SetChannelName(2, names);
    request = b.poster.Take().at(0);
    EXPECT_EQ(CMD_SET_CHANNEL_NAME, request.Code);
    // Checked before any reply is delivered: the new name is stored when the request is sent.
    EXPECT_EQ(QStringLiteral("Hall"), b.center.GetChannelName(2, 0));
    b.configure.OnCommandResult(request, b.Reply(request, -1));
    b.configure.OnCommandResult(request, b.Reply(request, 0));
    ASSERT_EQ(2, refresh.count());
    ASSERT_EQ(1, failed.count());
    EXPECT_EQ(-1, failed.at(0).at(1).toInt());
}

// Each login has two effects: a request for that device's screen division and a signal with its
// number. Two devices show that the requests keep login order.
TEST(ConfigureHandle, EveryLoggedInDeviceAsksForItsScreenDivision)
{
    ConfigureBench b;
    QSignalSpy spy(&b.configure, &CConfigureHandle::sig_deviceLogined);
    b.configure.OnDeviceLogined(1);
    b.configure.OnDeviceLogined(3);
    const auto posted = b.poster.Take();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(CMD_GET_SCREEN_DIV, posted[0].Code);
    EXPECT_EQ(1, posted[0].DeviceID);
    EXPECT_EQ(3, posted[1].DeviceID);
    ASSERT_EQ(2, spy.count());
    EXPECT_EQ(3, spy.at(1).at(0).value<long>());
}

TEST(ConfigureHandle, SendersFillTheirFields)
{
    ConfigureBench b;
    // The message is addressed to decoder 8, with its channel 3 in Param5. The source, device 1
    // and channel 2, follows in Param6 and Param7.
    b.configure.LinkChannelToDecoder(1, 2, 8, 3);
    b.configure.SetDecoderScreenDiv(8, 1, 2);
    KD_NET_CONFIGURE net{};
    LOGININFO login{};
    // The two structs get different fill bytes, so swapped or shortened copies would fail the
    // comparisons below. They travel as raw bytes in the text fields, zero bytes included, which
    // is why memcmp is used.
    std::memset(&net, 0x11, sizeof net);
    std::memset(&login, 0x22, sizeof login);
    b.configure.ChangeDeviceNet(net, login);
    b.configure.LoginDevice(4);
    const auto posted = b.poster.Take();
    ASSERT_EQ(4u, posted.size());
    EXPECT_EQ(CMD_LINK_DECODER, posted[0].Code);
    EXPECT_EQ(8, posted[0].DeviceID);
    EXPECT_EQ(3, posted[0].Param5);
    EXPECT_EQ(1, posted[0].Param6);
    EXPECT_EQ(2, posted[0].Param7);
    EXPECT_EQ(CMD_SET_SCREEN_DIV, posted[1].Code);
    EXPECT_EQ(1, posted[1].Channel);
    EXPECT_EQ(2, posted[1].SubType);
    EXPECT_EQ(CMD_SET_NET_CONFIG, posted[2].Code);
    EXPECT_EQ(0, std::memcmp(posted[2].Text1, &net, sizeof net));
    EXPECT_EQ(0, std::memcmp(posted[2].Text2, &login, sizeof login));
    EXPECT_EQ(CMD_LOGIN_DEVICE, posted[3].Code);
    EXPECT_EQ(4, posted[3].DeviceID);
    // A login sent this way carries context 0.
    EXPECT_EQ(0, posted[3].ContextID);
}

}  // namespace
