// The live display offscreen over a live-view handle with recorded posts: its cells are the
// window records' surfaces, a channel opens in the active window and moves it on, and a cell's
// stop button closes its video.
#include "tests/app/live/DisplayTestBench.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/WindowKeys.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>
#include <vector>

namespace {

using livetest::DisplayWidgetTest;
using livetest::PromptAnswers;

// All 64 records get a surface when the display is built, although only four windows are shown, so
// raising the window count later needs no new binding.
TEST_F(DisplayWidgetTest, CellsAreTheSurfacesOfTheLiveRecords)
{
    EXPECT_EQ(4, bench.context.m_nShownLiveWnds);
    for (int n = 0; n < 64; ++n) {
        const CPlayWndInfo* record = bench.context.GetWndInfo(n);
        ASSERT_NE(nullptr, record->pSurface) << n;
        EXPECT_EQ(display->Grid()->GetHWND(n), static_cast<void*>(record->pSurface)) << n;
        EXPECT_NE(0u, record->hSurfaceWnd) << n;
    }
    // The records belong to the bench and outlive the display, so its destruction has to clear
    // their surface pointers. Otherwise they would point at destroyed widgets. The first and last
    // records stand for the range.
    display.reset();
    EXPECT_EQ(nullptr, bench.context.GetWndInfo(0)->pSurface);
    EXPECT_EQ(nullptr, bench.context.GetWndInfo(63)->pSurface);
}

// The next active window is the following one, wrapping at the shown count: with four shown, 1
// leads to 2 and 3 leads to 0. A device reached by cloud id is opened with stream 2 instead of 1.
TEST_F(DisplayWidgetTest, OpenChannelUsesTheActiveWindowAndMovesOn)
{
    struct Row {
        const char* name;
        int addressKind;
        int active;
        int stream;
        int nextActive;
    } rows[] = {
        {"window 3 of 4", core::kAddressIp, 3, 1, 0},
        {"window 1 of 4", core::kAddressIp, 1, 1, 2},
        {"cloud id", core::kAddressCloud, 0, 2, 1},
    };
    bench.Online(1);
    for (const Row& r : rows) {
        bench.center.EditDevice(1, [&r](DEVICE_INFO& d) { d.bIp = r.addressKind; });
        // The key is device and channel. An empty play state makes the channel count as idle; if
        // it still counted as playing, the same call would close it instead of opening it.
        bench.center.SetChannelPlayState("1:2", {});
        Activate(r.active);
        display->OpenChannel(1, 2);
        const auto posted = bench.poster.Take();
        ASSERT_EQ(1u, posted.size()) << r.name;
        EXPECT_EQ(CMD_OPEN_VIDEO, posted[0].Code) << r.name;
        EXPECT_EQ(1, posted[0].DeviceID) << r.name;
        EXPECT_EQ(2, posted[0].Channel) << r.name;
        EXPECT_EQ(r.stream, posted[0].SubType) << r.name;
        EXPECT_EQ(handles::kOpenByUser, posted[0].Param1) << r.name;
        EXPECT_EQ(r.active, posted[0].Param6) << r.name;
        const CPlayWndInfo* record = bench.context.GetWndInfo(r.active);
        // Opening gives the window record a nonzero key, and the command carries the same key in
        // Param3 next to the window number in Param6.
        EXPECT_NE(0, record->nSurfaceKey) << r.name;
        EXPECT_EQ(record->nSurfaceKey, posted[0].Param3) << r.name;
        EXPECT_EQ(r.nextActive, bench.context.m_nActiveLiveWnd) << r.name;
        EXPECT_EQ(r.nextActive, display->Grid()->GetCurrentWnd()) << r.name;
        // The window is emptied again so that the next row does not meet a channel left by this
        // one. Whatever this posts is dropped by the next Activate.
        bench.handle->CloseVideoInWindow(r.active, handles::kOpenByUser);
    }
}

// The open is not lost while the login is pending: the login command's context id leads to the
// parked message, which still names window 2. The active window moves on to 3 at once, so a
// further open would not aim at the same window.
TEST_F(DisplayWidgetTest, OpenOfALoggedOutDeviceParksBehindALogin)
{
    Activate(2);
    display->OpenChannel(4, 1);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_LOGIN_DEVICE, posted[0].Code);
    COMMAND_MSG parked{};
    ASSERT_EQ(0, bench.handle->TakeContext(posted[0].ContextID, &parked));
    EXPECT_EQ(2, parked.Param6);
    EXPECT_EQ(3, bench.context.m_nActiveLiveWnd);
}

// The video plays in window 6 while window 0 is active, so the close has to find the window by
// channel rather than use the active one. Answer 1 is OK and 0 is Cancel. Recording is read here
// from the channel's manual record state in the data center.
TEST_F(DisplayWidgetTest, DoubleClickOnAPlayingChannelClosesItAfterTheQuestions)
{
    struct Row {
        const char* name;
        bool recording;
        int answer;
        std::vector<int> codes;
        int questions;
    } rows[] = {
        {"playing", false, 0, {CMD_CLOSE_VIDEO_BY_WND}, 0},
        {"playing and recording, Cancel", true, 0, {}, 1},
        {"playing and recording, OK", true, 1, {CMD_CLOSE_VIDEO_BY_WND}, 1},
    };
    bench.Online(1);
    for (const Row& r : rows) {
        PromptAnswers prompts(r.answer);
        bench.ShowLive(6, 1, 2);
        bench.center.SetChannelPlayState("1:2", {1, 1, 1, 1});
        bench.center.SetManualRecordState("1:2", r.recording ? 1 : 0);
        Activate(0);
        display->OpenChannel(1, 2);
        EXPECT_EQ(r.codes, bench.poster.TakeCodes()) << r.name;
        EXPECT_EQ(r.questions, prompts.count) << r.name;
        // After Cancel the window still plays. After a close its state is 0 as soon as the call
        // returns, and in both cases the active window does not move on.
        EXPECT_EQ(r.codes.empty() ? 1 : 0, bench.context.GetWndInfo(6)->nState) << r.name;
        EXPECT_EQ(0, bench.context.m_nActiveLiveWnd) << r.name;
        bench.context.GetWndInfo(6)->Reset();
    }
}

// Window 1 already shows channel 0 of device 4 when another channel is opened into it. The
// question comes from the window record's own recording flag, or from open mode 3 together with a
// running tour. Open mode 3 without a tour asks nothing.
TEST_F(DisplayWidgetTest, OpenIntoARecordingOrTouringWindowAsksFirst)
{
    struct Row {
        const char* name;
        bool recording;
        int openMode;
        bool tourRunning;
        int answer;
        int questions;
        bool opened;
    } rows[] = {
        {"recording, Cancel", true, 1, false, 0, 1, false},
        {"recording, OK", true, 1, false, 1, 1, true},
        {"tour window, Cancel", false, 3, true, 0, 1, false},
        {"tour window, OK", false, 3, true, 1, 1, true},
        {"tour open mode without a tour", false, 3, false, 0, 0, true},
    };
    bench.Online(1);
    for (const Row& r : rows) {
        PromptAnswers prompts(r.answer);
        bench.center.SetChannelPlayState("1:2", {});
        bench.ShowLive(1, 4, 0, r.openMode);
        bench.context.GetWndInfo(1)->bRecording = r.recording;
        bench.context.m_runState.nTourRunning = r.tourRunning ? 1 : 0;
        Activate(1);
        display->OpenChannel(1, 2);
        const std::vector<int> codes = bench.poster.TakeCodes();
        EXPECT_EQ(r.questions, prompts.count) << r.name;
        // Replacing a video may post other commands first, so only the last one has to be the
        // open. A refused open must post nothing at all and leave device 4 in the window.
        EXPECT_EQ(r.opened, !codes.empty() && codes.back() == CMD_OPEN_VIDEO) << r.name;
        if (!r.opened) {
            EXPECT_TRUE(codes.empty()) << r.name;
            EXPECT_EQ(4, bench.context.GetWndInfo(1)->nDevID) << r.name;
        }
        bench.context.GetWndInfo(1)->Reset();
    }
    bench.context.m_runState.nTourRunning = 0;
}

// Sixteen channels raise the shown count from 4 to 16. Channel c then goes to window (5 + c)
// modulo 16, so channel 10 lands in window 15 and channel 11 wraps to window 0.
TEST_F(DisplayWidgetTest, OpenAllRaisesTheWindowCountAndWalksFromTheActiveWindow)
{
    bench.center.EditDevice(1, [](DEVICE_INFO& d) { d.TotalChannel = 16; });
    bench.Online(1);
    // Window 5 is accepted as active although only four windows are shown at this point; the limit
    // on this call is the grid's 64 cells.
    Activate(5);
    display->OnTreeMenu(307, 1, 0);
    EXPECT_EQ(16, bench.context.m_nShownLiveWnds);
    std::vector<int> windows;
    std::vector<int> channels;
    for (const COMMAND_MSG& msg : bench.poster.Take()) {
        if (msg.Code == CMD_OPEN_VIDEO) {
            windows.push_back(msg.Param6);
            channels.push_back(msg.Channel);
            EXPECT_EQ(1, msg.SubType);
        }
    }
    const std::vector<int> expected{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4};
    EXPECT_EQ(expected, windows);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(c, channels[static_cast<size_t>(c)]);
    EXPECT_EQ(5, bench.context.m_nActiveLiveWnd);

    // "Close all" closes every channel of the device.
    display->OnTreeMenu(309, 1, 0);
    int closes = 0;
    for (const COMMAND_MSG& msg : bench.poster.Take())
        closes += msg.Code == CMD_CLOSE_VIDEO_BY_WND ? 1 : 0;
    EXPECT_EQ(16, closes);
    // The records are idle right after the call, before any reply to the posted closes.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(0, bench.context.GetWndInfo(n)->nState) << n;
}

// Code 305 asks for the main stream and 306 for the sub stream. Asking for the stream that already
// plays closes it, while asking for the other one closes the video first and then opens it again
// with the new stream.
TEST_F(DisplayWidgetTest, StreamEntriesOpenSwitchOrClose)
{
    struct Row {
        const char* name;
        int storedStatus;
        int storedStream;
        int code;
        std::vector<int> codes;
        int openedStream;
    } rows[] = {
        {"idle, main", 0, 0, 305, {CMD_OPEN_VIDEO}, 1},
        {"idle, sub", 0, 0, 306, {CMD_OPEN_VIDEO}, 2},
        {"main playing, main again closes", 1, 1, 305, {CMD_CLOSE_VIDEO_BY_WND}, 0},
        {"main playing, sub switches", 1, 1, 306, {CMD_CLOSE_VIDEO_BY_WND, CMD_OPEN_VIDEO}, 2},
    };
    bench.Online(1);
    for (const Row& r : rows) {
        // Window 7 shows the channel in every row, even the idle ones. What decides between open,
        // switch and close is the stored play state: with status 0 only an open is posted,
        // whatever the window record says.
        bench.ShowLive(7, 1, 2);
        bench.center.SetChannelPlayState("1:2", {r.storedStatus, r.storedStream, 0, 1});
        Activate(3);
        display->OnTreeMenu(r.code, 1, 2);
        const std::vector<COMMAND_MSG> posted = bench.poster.Take();
        std::vector<int> codes;
        for (const COMMAND_MSG& msg : posted)
            codes.push_back(msg.Code);
        EXPECT_EQ(r.codes, codes) << r.name;
        // A stream of 0 marks the row that only closes, where no open command exists to look at.
        if (r.openedStream != 0) {
            EXPECT_EQ(r.openedStream, posted.back().SubType) << r.name;
        }
        // The active window stays.
        EXPECT_EQ(3, bench.context.m_nActiveLiveWnd) << r.name;
        // An open may have gone to active window 3, so both it and window 7 are emptied, and the
        // posts of this cleanup are thrown away before the next row.
        bench.handle->CloseVideoInWindow(3, 1);
        bench.context.GetWndInfo(7)->Reset();
        bench.poster.Take();
    }
}

// The button signal is emitted directly, so no real click or painting is needed. Sound moves by
// opening it in the new window: window 2 loses its flag when window 5 takes over, yet no separate
// close command is posted for it. Only switching sound off posts a close.
TEST_F(DisplayWidgetTest, OnlyOneWindowPlaysSound)
{
    bench.ShowLive(2, 1, 0);
    bench.ShowLive(5, 4, 1);
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_AUDIO);
    EXPECT_EQ((std::vector<int>{CMD_OPEN_SOUND, CMD_GET_VOLUME}), bench.poster.TakeCodes());
    EXPECT_TRUE(bench.context.GetWndInfo(2)->bSoundOn);
    EXPECT_TRUE(bench.context.GetWndInfo(2)->bAudioSending);

    emit display->Grid()->sig_OnWndBtnClick(5, BTN_AUDIO);
    EXPECT_EQ((std::vector<int>{CMD_OPEN_SOUND, CMD_GET_VOLUME}), bench.poster.TakeCodes());
    EXPECT_FALSE(bench.context.GetWndInfo(2)->bSoundOn);
    EXPECT_TRUE(bench.context.GetWndInfo(5)->bSoundOn);

    // Pressed again, the sound goes off.
    emit display->Grid()->sig_OnWndBtnClick(5, BTN_AUDIO);
    EXPECT_EQ(std::vector<int>{CMD_CLOSE_SOUND}, bench.poster.TakeCodes());
    EXPECT_FALSE(bench.context.GetWndInfo(5)->bSoundOn);
    EXPECT_FALSE(bench.context.GetWndInfo(5)->bAudioSending);
}

// A talk blocks sound for other devices too: device 4 talks while window 2 shows device 1.
TEST_F(DisplayWidgetTest, SoundSpringsBackWhileATalkRunsOrTheWindowIsIdle)
{
    bench.ShowLive(2, 1, 0);
    bench.context.m_nTalkingDevice = 4;
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_AUDIO);
    // The talk is ended before the second half, so that the idle window is the only thing left to
    // refuse the sound.
    bench.context.m_nTalkingDevice = 0;
    EXPECT_TRUE(bench.poster.TakeCodes().empty());
    EXPECT_FALSE(bench.context.GetWndInfo(2)->bSoundOn);
    emit display->Grid()->sig_OnWndBtnClick(3, BTN_AUDIO);
    EXPECT_TRUE(bench.poster.TakeCodes().empty());
    EXPECT_FALSE(bench.context.GetWndInfo(3)->bSoundOn);
}

// The hand timer only remembers whether it is active, so each tick is a direct call to the slot.
// While the device is offline, ten ticks post nothing. Once it is online, the first tick sends the
// open and the second must not repeat it, even though the record is still marked as reconnecting.
TEST_F(DisplayWidgetTest, ReconnectShowsTheWaitThenSendsOneOpen)
{
    bench.ShowLive(2, 1, 3);
    CPlayWndInfo* record = bench.context.GetWndInfo(2);
    record->bReconnecting = true;
    // The stream that was playing is kept here and comes back as SubType 2 in the reconnect's
    // open.
    record->nRealPlayType = 2;
    bench.center.SetDeviceState(1, core::kDeviceOffline);
    display->slot_startReconnectTimer();
    ASSERT_TRUE(timer.active);
    for (int tick = 0; tick < 10; ++tick)
        display->slot_TimerOut();
    EXPECT_TRUE(bench.poster.Take().empty());

    bench.Online(1);
    display->slot_TimerOut();
    display->slot_TimerOut();
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_OPEN_VIDEO, posted[0].Code);
    EXPECT_EQ(MSG_KIND_NOTIFY, posted[0].Kind);
    EXPECT_EQ(1, posted[0].DeviceID);
    EXPECT_EQ(3, posted[0].Channel);
    EXPECT_EQ(2, posted[0].SubType);
    EXPECT_EQ(1, posted[0].Param1);
    EXPECT_EQ(2, posted[0].Param6);
    // The open carries the key of the same window record, and that key must not be 0.
    EXPECT_EQ(WindowKeyOf(record), posted[0].Param3);
    EXPECT_NE(0, posted[0].Param3);

    // With no window left waiting, the next tick stops the timer itself.
    record->bReconnecting = false;
    display->slot_TimerOut();
    EXPECT_FALSE(timer.active);
}

// The question depends on the recording flag of the window record. Without recording the window
// closes unasked, so the answer given in the first row is never used.
TEST_F(DisplayWidgetTest, StopButtonClosesAfterTheRecordingQuestion)
{
    struct Row {
        const char* name;
        bool recording;
        int answer;
        bool closed;
        int questions;
    } rows[] = {
        {"not recording", false, 0, true, 0},
        {"recording, Cancel", true, 0, false, 1},
        {"recording, OK", true, 1, true, 1},
    };
    for (const Row& r : rows) {
        PromptAnswers prompts(r.answer);
        bench.ShowLive(2, 4, 1);
        bench.context.GetWndInfo(2)->bRecording = r.recording;
        emit display->Grid()->sig_OnWndBtnClick(2, BTN_STOP);
        const auto posted = bench.poster.Take();
        EXPECT_EQ(r.questions, prompts.count) << r.name;
        ASSERT_EQ(r.closed ? 1u : 0u, posted.size()) << r.name;
        if (r.closed) {
            EXPECT_EQ(CMD_CLOSE_VIDEO_BY_WND, posted[0].Code) << r.name;
            // This command carries the window number in SubType, not a stream.
            EXPECT_EQ(2, posted[0].SubType) << r.name;
            EXPECT_EQ(0, bench.context.GetWndInfo(2)->nState) << r.name;
        } else {
            EXPECT_EQ(1, bench.context.GetWndInfo(2)->nState) << r.name;
        }
        bench.context.GetWndInfo(2)->Reset();
    }
}

TEST_F(DisplayWidgetTest, SnapshotButtonCapturesIntoThePictureFolder)
{
    // Nothing in the test creates this nested folder, so its existence at the end shows that
    // taking the snapshot made it.
    const QString folder = bench.tree.ProgramFolder() + QStringLiteral("/pics/new");
    bench.center.GetConfig().Modify([&folder](CONFIG_INFO& c) {
        c.storage.strPicturePath = folder;
        c.storage.nCaptureFormat = 1;
    });
    bench.ShowLive(1, 1, 2);
    bench.context.GetWndInfo(1)->nPlayStatus = 1;
    emit display->Grid()->sig_OnWndBtnClick(1, BTN_SNAPSHOT);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_CAPTURE, posted[0].Code);
    EXPECT_EQ(1, posted[0].Param5);
    // The path travels as bytes in the local 8-bit encoding and has to be decoded the same way.
    // The file name starts with the device's name, and capture format 1 gives the .bmp ending.
    const QString path = QString::fromLocal8Bit(posted[0].Text1);
    EXPECT_TRUE(path.startsWith(folder + QStringLiteral("/Gate_"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".bmp"))) << path.toStdString();
    EXPECT_TRUE(QDir(folder).exists());

    // An idle window and a window of a deleted device take no snapshot.
    emit display->Grid()->sig_OnWndBtnClick(0, BTN_SNAPSHOT);
    // Device 77 is not in the data center, so the window is playing but has no device to name the
    // picture after.
    bench.ShowLive(3, 77, 0);
    emit display->Grid()->sig_OnWndBtnClick(3, BTN_SNAPSHOT);
    EXPECT_TRUE(bench.poster.Take().empty());
}

// Growing to 16 windows keeps window 3 active. Shrinking to one leaves 0 as the only valid number,
// so the active window falls back to it.
TEST_F(DisplayWidgetTest, ShownCountFollowsTheGridAndKeepsTheActiveWindowInside)
{
    Activate(3);
    // The grid's toolbar reports a new window count.
    emit display->Grid()->sig_wndNumberChanged(16);
    EXPECT_EQ(16, bench.context.m_nShownLiveWnds);
    EXPECT_EQ(3, bench.context.m_nActiveLiveWnd);
    emit display->Grid()->sig_wndNumberChanged(1);
    EXPECT_EQ(1, bench.context.m_nShownLiveWnds);
    EXPECT_EQ(0, bench.context.m_nActiveLiveWnd);
}

// Window numbers run from 0 to 63. The first number past the end and a negative one both leave the
// active window at its starting value of 0.
TEST_F(DisplayWidgetTest, WindowCallsOutsideTheGridAreIgnored)
{
    display->slot_setActiveWnd(64);
    display->slot_setActiveWnd(-1);
    EXPECT_EQ(0, bench.context.m_nActiveLiveWnd);
}

}  // namespace
