// The live display offscreen over a live-view handle with recorded posts: its cells are the
// window records' surfaces, a channel opens in the active window and moves it on, and a cell's
// stop button closes its video.
#include "app/live/DisplayWidget.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/WindowKeys.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DisplayWidgetTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    std::unique_ptr<CDisplayWidget> display =
        std::make_unique<CDisplayWidget>(nullptr, *bench.handle, bench.context, bench.center);

    void Activate(int window)
    {
        display->slot_setActiveWnd(window);
        bench.poster.Take();
    }
};

TEST_F(DisplayWidgetTest, CellsAreTheSurfacesOfTheLiveRecords)
{
    EXPECT_EQ(4, bench.context.m_nShownLiveWnds);
    for (int n = 0; n < 64; ++n) {
        const CPlayWndInfo* record = bench.context.GetWndInfo(n);
        ASSERT_NE(nullptr, record->pSurface) << n;
        EXPECT_EQ(display->Grid()->GetHWND(n), static_cast<void*>(record->pSurface)) << n;
        EXPECT_NE(0u, record->hSurfaceWnd) << n;
    }
    display.reset();
    EXPECT_EQ(nullptr, bench.context.GetWndInfo(0)->pSurface);
    EXPECT_EQ(nullptr, bench.context.GetWndInfo(63)->pSurface);
}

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
        EXPECT_EQ(SurfaceKey(display->Grid()->GetHWND(r.active)), posted[0].Param3) << r.name;
        EXPECT_EQ(r.nextActive, bench.context.m_nActiveLiveWnd) << r.name;
        EXPECT_EQ(r.nextActive, display->Grid()->GetCurrentWnd()) << r.name;
        bench.handle->CloseVideoInWindow(r.active, handles::kOpenByUser);
    }
}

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

TEST_F(DisplayWidgetTest, StopButtonClosesTheCellsVideo)
{
    bench.ShowLive(2, 4, 1);
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_STOP);
    const auto posted = bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_CLOSE_VIDEO_BY_WND, posted[0].Code);
    EXPECT_EQ(2, posted[0].SubType);
    EXPECT_EQ(0, bench.context.GetWndInfo(2)->nState);
    // Other buttons of the cell are not a close.
    bench.ShowLive(2, 4, 1);
    emit display->Grid()->sig_OnWndBtnClick(2, BTN_SNAPSHOT);
    EXPECT_TRUE(bench.poster.Take().empty());
}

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

TEST_F(DisplayWidgetTest, WindowCallsOutsideTheGridAreIgnored)
{
    display->slot_setActiveWnd(64);
    display->slot_setActiveWnd(-1);
    EXPECT_EQ(0, bench.context.m_nActiveLiveWnd);
}

}  // namespace
