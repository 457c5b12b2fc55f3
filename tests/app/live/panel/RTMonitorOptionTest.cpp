// The right panel offscreen: its sections, the wheel, and the routing of device messages and PTZ
// replies, which arrive from another thread and reach the children on the GUI thread in order.
#include "app/live/panel/RTMonitorOption.h"

#include "app/live/DeviceTreeWidget.h"
#include "app/live/panel/ColorControlWidget.h"
#include "app/live/panel/ToolsWidget.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/PtzControlWidget.h"
#include "app/widgets/buttons/PushButton.h"
#include "app/widgets/containers/ElasticWnd.h"
#include "app/widgets/containers/MySlider.h"
#include "tests/app/live/panel/PanelFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <thread>

namespace {

// The whole right panel is built over recorded posts and a counting tour runner, then driven with
// mouse and wheel events, messages from a second thread, and signals. Messages delivered from that
// thread only take effect once the test runs the event loop, so the tests join the thread, call
// processEvents and then look at the child widgets. Tests that need another user or window set it
// on the fixture around Make, which builds the panel on demand.
class RTMonitorOptionTest : public ::testing::Test {
protected:
    std::unique_ptr<CRTMonitorOption> Make()
    {
        // The panel points into the fixture. A test holds it in a local variable, so it is
        // destroyed before the fixture members it uses.
        auto panel = std::make_unique<CRTMonitorOption>(nullptr, fixture.deps, &fixture.runner);
        panel->resize(250, 300);
        return panel;
    }
    paneltest::PanelBench fixture;
};

TEST_F(RTMonitorOptionTest, SectionsWheelAndTitles)
{
    auto panel = Make();
    panel->show();
    EXPECT_TRUE(panel->DeviceSection()->isExpanded());
    EXPECT_TRUE(panel->PtzSection()->isExpanded());
    EXPECT_FALSE(panel->ToolsSection()->isExpanded());
    EXPECT_TRUE(panel->PtzSection()->isVisible());
    EXPECT_EQ(4, panel->DeviceCount());

    // A click on the device title keeps the section open.
    QWidget* title = panel->DeviceSection()->titleWidget();
    QTest::mousePress(title, Qt::LeftButton);
    QTest::mouseRelease(title, Qt::LeftButton);
    EXPECT_TRUE(panel->DeviceSection()->isExpanded());

    // The range is set by hand so that there is room to scroll; with an empty range the value
    // would stay 0 whatever the wheel did.
    panel->verticalScrollBar()->setRange(0, 100);
    panel->verticalScrollBar()->setValue(0);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel.get(), &wheel);
    EXPECT_EQ(0, panel->verticalScrollBar()->value());
}

TEST_F(RTMonitorOptionTest, WithoutThePtzRightTheSectionHidesButRepliesStillArrive)
{
    // The user is switched before the panel is built, which is why the fixture does not build it
    // in its constructor.
    fixture.bench.center.SetCurrentUserName(QStringLiteral("operator"));
    auto panel = Make();
    panel->show();
    EXPECT_FALSE(panel->PtzSection()->isVisible());
    EXPECT_TRUE(panel->ToolsSection()->isVisible());

    fixture.bench.ShowLive(0, 1, 2);
    // The reply below carries no mode. The panel takes it from this stored state, so the state has
    // to be in place before the reply arrives.
    PTZ_STATE state;
    state.Activity = ptz::kModeScan;
    fixture.bench.center.SetPtzState(QStringLiteral("1:2"), state);
    COMMAND_MSG request{};
    request.Code = ptz::kReqRun;
    request.SubType = ptz::kCmdScan;
    request.DeviceID = 1;
    request.Channel = 2;
    COMMAND_MSG reply{};
    std::thread dispatch([&] { EXPECT_EQ(0, panel->OnPtzReply(&request, &reply)); });
    dispatch.join();
    // The thread has finished but the button is still unchecked, which shows that the call only
    // queued the work and left the widget alone on the foreign thread.
    EXPECT_FALSE(panel->PtzPanel()->Button(ptz::kCmdScan)->isChecked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->PtzPanel()->Button(ptz::kCmdScan)->isChecked());
}

TEST_F(RTMonitorOptionTest, DeviceMessagesRouteByCodeInCallOrder)
{
    auto panel = Make();
    fixture.bench.ShowLive(0, 1, 2);
    // The messages name device 1 and channel 2, the pair shown in this active window; values for
    // another channel would be ignored.
    fixture.bench.context.m_nActiveLiveWnd = 0;
    CColorControlWidget* colour = panel->ToolsPanel()->ColorPage();
    ASSERT_NE(nullptr, colour);
    COMMAND_MSG first{};
    first.Code = 15;
    first.DeviceID = 1;
    first.Channel = 2;
    first.SubType = 10;
    first.Param1 = 20;
    first.Param2 = 30;
    first.Param5 = 40;
    // Only the brightness differs, 10 then 11, so the final 11 proves the call order; handled in
    // reverse, the page would end at 10.
    COMMAND_MSG second = first;
    second.SubType = 11;
    COMMAND_MSG notice{};
    notice.Code = 5;
    std::thread dispatch([&] {
        EXPECT_EQ(0, panel->OnDeviceMessage(&first));
        EXPECT_EQ(0, panel->OnDeviceMessage(&notice));
        EXPECT_EQ(0, panel->OnDeviceMessage(&second));
    });
    dispatch.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(11, colour->Brightness());
    EXPECT_EQ(20, colour->Contrast());
    EXPECT_EQ(30, colour->Saturation());
    EXPECT_EQ(40, colour->Hue());
    // Values that come from the device move the sliders without being posted back to it as a new
    // request.
    EXPECT_TRUE(fixture.bench.poster.Take().empty());
}

TEST_F(RTMonitorOptionTest, RelaysWindowCountAndAlarmVideo)
{
    auto panel = Make();
    QSignalSpy count(panel.get(), &CRTMonitorOption::sig_ChangeWndNum);
    QSignalSpy alarm(panel.get(), &CRTMonitorOption::sig_ShowAlarmMosaro);
    panel->ChangeWndNum(4);
    ASSERT_EQ(1, count.size());
    EXPECT_EQ(4, count.at(0).at(0).toInt());
    emit panel->ToolsPanel()->sig_ShowAlarmmosaro();
    EXPECT_EQ(1, alarm.size());
}

}  // namespace
