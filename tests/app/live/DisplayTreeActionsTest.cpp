// What the device tree asks of the display, offscreen over recorded posts: group opens across
// the windows, device entries of the tree menu, logins, talk and alarm outputs.
#include "tests/app/live/DisplayTestBench.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/HandleTable.h"
#include "app/live/LiveConstants.h"

#include <QSignalSpy>

#include <vector>

namespace {

using livetest::DisplayWidgetTest;

// The configure handle gets the same recording poster as the display, so what either sends lands
// in one list, in sending order. The tests call the display's tree-facing methods directly, then
// take that list and compare command sequences or picked fields. State checked after a call is
// therefore what the call itself changed, not the effect of a reply.
class DisplayTreeActionsTest : public DisplayWidgetTest {
protected:
    DisplayTreeActionsTest()
    {
        HANDLE_HOST host;
        host.poster = &bench.poster;
        configure.SetHost(host);
        display->SetConfigureHandle(&configure);
    }

    CConfigureHandle configure{bench.center, bench.handle.get(), CHandleTable::GetInstance()};
};

TEST_F(DisplayTreeActionsTest, GroupOpenWalksFromTheActiveWindowAndSkipsDevicesNotLoggedIn)
{
    // Devices 1 and 4 are logged in, device 4 by cloud id; device 2 is not; device 77 is gone.
    bench.Online(1);
    bench.Online(4);
    bench.center.EditDevice(4, [](DEVICE_INFO& d) { d.bIp = core::kAddressCloud; });
    Activate(2);
    const QVector<Video_Channel> channels{{1, 20, 0}, {2, 20, 0}, {4, 20, 1}, {77, 20, 0}, {1, 20, 3}};
    // The window count follows the length of the list, not the number of entries that will open:
    // five entries outgrow the four windows shown at the start, although only three of them open.
    display->OpenChannelList(channels, live::kMainStream);
    // Five entries want five windows: nine are shown.
    EXPECT_EQ(9, bench.context.m_nShownLiveWnds);
    std::vector<std::vector<int>> opens;  // device, channel, stream, window
    for (const COMMAND_MSG& msg : bench.poster.Take()) {
        if (msg.Code == CMD_OPEN_VIDEO)
            opens.push_back({msg.DeviceID, msg.Channel, msg.SubType, msg.Param6});
    }
    // Entries for devices 2 and 77 use up no window, so the opens stay adjacent in windows 2, 3
    // and 4. Device 4 gets stream 2 although the main stream was asked for, because it is reached
    // by cloud id.
    const std::vector<std::vector<int>> expected{{1, 0, 1, 2}, {4, 1, 2, 3}, {1, 3, 1, 4}};
    EXPECT_EQ(expected, opens);
    // Unlike opening a single channel, a group open leaves the active window where the walk began.
    EXPECT_EQ(2, bench.context.m_nActiveLiveWnd);
}

// With 64 windows shown and window 63 active, the walk goes 63, 0, 1 and on to 62, then ends. Only
// 64 of the 200 channels get a window, so a long list cannot overwrite what it has just opened.
TEST_F(DisplayTreeActionsTest, GroupOpenStopsWhenTheWalkComesBackToItsStart)
{
    bench.Online(1);
    display->ChangeWndNum(64);
    Activate(63);
    QVector<Video_Channel> channels;
    for (int c = 0; c < 200; ++c)
        channels.append(Video_Channel{1, 20, c});
    display->OpenChannelList(channels, live::kSubStream);
    std::vector<int> windows;
    for (const COMMAND_MSG& msg : bench.poster.Take()) {
        if (msg.Code == CMD_OPEN_VIDEO)
            windows.push_back(msg.Param6);
    }
    // This has to be an assertion that ends the test, since the lines after it index into the
    // list.
    ASSERT_EQ(64u, windows.size());
    EXPECT_EQ(63, windows.front());
    EXPECT_EQ(0, windows[1]);
    EXPECT_EQ(62, windows.back());
    display->OpenChannelList({}, live::kSubStream);
    EXPECT_TRUE(bench.poster.Take().empty());
}

TEST_F(DisplayTreeActionsTest, DeviceEntriesAndDoubleClicks)
{
    QSignalSpy remote(display.get(), &CDisplayWidget::sig_ShowRemoteConfigure);
    bench.Online(1);
    struct Row {
        const char* name;
        int code;
        int devId;
        std::vector<int> codes;
    } rows[] = {
        {"time", live::kMenuSyncTime, 1, {CMD_SYNC_TIME}},
        {"channel names", live::kMenuRefreshNames, 1, {CMD_GET_CHANNEL_NAME}},
        {"logout", live::kMenuLogout, 1, {CMD_LOGOUT_DEVICE, CMD_STOP_TALK}},
        {"remote configuration page", live::kMenuRemoteConfig, 1, {}},
        {"remote configuration of a gone device", live::kMenuRemoteConfig, 77, {}},
        {"close all of a gone device", live::kMenuCloseAll, 77, {}},
    };
    for (const Row& r : rows) {
        display->OnTreeMenu(r.code, r.devId, 0);
        EXPECT_EQ(r.codes, bench.poster.TakeCodes()) << r.name;
    }
    // Two rows ask for the configuration page, but only device 1 raises the signal. The page is
    // requested by signal alone, which is why its row expects no posts.
    ASSERT_EQ(1, remote.count());
    EXPECT_EQ(1, remote.at(0).at(0).toInt());

    display->LoginDevice(2);
    EXPECT_EQ(std::vector<int>{CMD_LOGIN_DEVICE}, bench.poster.TakeCodes());
    display->SetAlarmOutput(1, 1, 1);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_IO_CONTROL, posted[0].Code);
    EXPECT_EQ(1, posted[0].SubType);
    EXPECT_EQ(1, posted[0].Channel);
}

// A talking device of 0 means that no talk runs. When device 4 talks and device 1 is asked for,
// the stop must be posted before the start, and the context then names device 1 without waiting
// for a reply.
TEST_F(DisplayTreeActionsTest, TalkStartsStopsOrMovesOver)
{
    struct Row {
        const char* name;
        int talking;
        int devId;
        std::vector<int> codes;
        int talkingAfter;
    } rows[] = {
        {"no talk: start", 0, 1, {CMD_START_TALK}, 1},
        {"this device: stop", 1, 1, {CMD_STOP_TALK}, 0},
        {"another device: move over", 4, 1, {CMD_STOP_TALK, CMD_START_TALK}, 1},
    };
    for (const Row& r : rows) {
        bench.context.m_nTalkingDevice = r.talking;
        display->OnTreeMenu(live::kMenuTalk, r.devId, 0);
        const auto posted = bench.poster.Take();
        std::vector<int> codes;
        for (const COMMAND_MSG& msg : posted)
            codes.push_back(msg.Code);
        EXPECT_EQ(r.codes, codes) << r.name;
        EXPECT_EQ(r.talkingAfter, bench.context.m_nTalkingDevice.load()) << r.name;
        // A start command carries the audio type in its Channel field, not a camera channel.
        if (!posted.empty() && posted.back().Code == CMD_START_TALK) {
            EXPECT_EQ(live::kTalkAudioType, posted.back().Channel) << r.name;
        }
    }
    bench.context.m_nTalkingDevice = 0;
}

}  // namespace
