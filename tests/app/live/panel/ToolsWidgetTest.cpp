// The tools panel offscreen: its tabs, the colour page's requests and notifications, the backup
// button and the tour list.
#include "app/live/panel/ToolsWidget.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/live/panel/ColorControlWidget.h"
#include "app/live/panel/PlanTaskWidget.h"
#include "app/live/panel/ToolsMoreWidget.h"
#include "app/live/panel/TourPlanList.h"
#include "app/live/panel/TourPlanListItem.h"
#include "app/store/MonitorScheme.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/MySlider.h"
#include "tests/app/live/panel/PanelFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The tools panel is built over a live window showing device 1, channel 2, and its tabs are worked
// the way an operator would. What it does is read in three places: the requests in the recording
// poster, the calls of the tour runner, and the run state in the application context, which also
// decides how the backup button and the tour rows look. The window is set up before the panel is
// created, so the colour page has a channel from the start.
class ToolsWidgetTest : public ::testing::Test {
protected:
    ToolsWidgetTest()
    {
        fixture.bench.ShowLive(0, 1, 2);
        fixture.bench.context.m_nActiveLiveWnd = 0;
        tools = std::make_unique<CToolsWidget>(nullptr, fixture.deps, &fixture.runner);
        tools->show();
    }
    paneltest::PanelBench fixture;
    std::unique_ptr<CToolsWidget> tools;
};

TEST_F(ToolsWidgetTest, ColourPageComesFirstAndPostsAllFourValues)
{
    CColorControlWidget* colour = tools->ColorPage();
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(colour, tools->CurrentPage());
    EXPECT_TRUE(tools->ColorTab()->isChecked());
    // This page does not exist until its tab is clicked, so callers have to expect null before
    // that.
    EXPECT_EQ(nullptr, tools->PlanTaskPage());
    // As the operator drags it: only the operator's moves count.
    QSlider* slider = colour->ContrastSlider()->slider();
    slider->setSliderDown(true);
    // While the slider is held down, setSliderPosition emits sliderMoved as a real drag does.
    // Press and release must not add posts of their own.
    slider->setSliderPosition(80);
    slider->setSliderDown(false);
    const auto posted = fixture.bench.poster.Take();
    // The poster has recorded since the fixture was built, so a single entry also shows that
    // creating and showing the panel posts nothing.
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_SET_COLOR, posted[0].Code);
    EXPECT_EQ(64, posted[0].SubType);    // brightness
    EXPECT_EQ(80, posted[0].Param1);     // contrast
    // A change of one slider sends all four values. Saturation and hue travel in ContextID and
    // Seq, so these fields hold colour values in this request.
    EXPECT_EQ(64, posted[0].ContextID);  // saturation
    EXPECT_EQ(64, posted[0].Seq);        // hue
}

TEST_F(ToolsWidgetTest, ActivationAsksForColoursOrResetsThem)
{
    tools->SetActiveWnd(0);
    auto posted = fixture.bench.poster.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(CMD_GET_COLOR, posted[0].Code);

    // The sliders are moved off 64 first; otherwise the reset checked below could not be seen.
    tools->ColorPage()->slot_SetColorPose(10, 20, 30, 40);
    // Window 1 shows no video, so there is no channel to ask and the page goes back to 64.
    tools->SetActiveWnd(1);
    EXPECT_TRUE(fixture.bench.poster.Take().empty());
    EXPECT_EQ(64, tools->ColorPage()->Brightness());
    EXPECT_EQ(64, tools->ColorPage()->Hue());
}

TEST_F(ToolsWidgetTest, ColourNotificationsOnlyForTheCurrentChannel)
{
    // Three attempts change one condition at a time: the right code with channel 1, then channel 2
    // with code 14, and at last both matching. Only the last may move the slider. The ignored
    // first message still returns 0.
    COMMAND_MSG msg{};
    msg.Code = 15;
    msg.DeviceID = 1;
    msg.Channel = 1;
    msg.SubType = 100;
    EXPECT_EQ(0, tools->OnColorValues(&msg));
    EXPECT_EQ(64, tools->ColorPage()->Brightness());
    msg.Channel = 2;
    msg.Code = 14;
    tools->OnColorValues(&msg);
    EXPECT_EQ(64, tools->ColorPage()->Brightness());
    msg.Code = 15;
    tools->OnColorValues(&msg);
    EXPECT_EQ(100, tools->ColorPage()->Brightness());
    EXPECT_TRUE(fixture.bench.poster.Take().empty());
}

TEST_F(ToolsWidgetTest, BackupButtonStartsPausesOrResumesByState)
{
    QStringList calls;
    live::BACKUP_STEER steer;
    steer.start = [&](bool timed) {
        calls << QStringLiteral("start %1").arg(timed);
        // The callbacks play the part of the backup itself by moving the state the button reads:
        // start leads to 2 and pause to 3, while resume leaves it at 3.
        fixture.bench.context.m_runState.nBackupState = 2;
    };
    steer.pause = [&] {
        calls << QStringLiteral("pause");
        fixture.bench.context.m_runState.nBackupState = 3;
    };
    steer.resume = [&] { calls << QStringLiteral("resume"); };
    tools->SetBackupSteer(steer);
    tools->MoreTab()->click();
    CToolsMoreWidget* more = tools->MorePage();
    ASSERT_NE(nullptr, more);
    EXPECT_EQ(more, tools->CurrentPage());
    // The check mark follows the state and not the click. The first click starts and finds state
    // 2, so it is checked; the second pauses and finds 3; the third resumes but the state is still
    // 3, so the button stays unchecked although it was clicked.
    more->StoragePlanButton()->click();
    EXPECT_TRUE(more->StoragePlanButton()->isChecked());
    more->StoragePlanButton()->click();
    EXPECT_FALSE(more->StoragePlanButton()->isChecked());
    more->StoragePlanButton()->click();
    EXPECT_FALSE(more->StoragePlanButton()->isChecked());
    EXPECT_EQ((QStringList{"start 1", "pause", "resume"}), calls);
    // Here the state changes without a click, and the button only catches up through the slot.
    fixture.bench.context.m_runState.nBackupState = 2;
    tools->slot_BackStatusChange();
    EXPECT_TRUE(more->StoragePlanButton()->isChecked());
}

TEST_F(ToolsWidgetTest, EmapAndAlarmVideoRequestsLeaveThePanel)
{
    tools->MoreTab()->click();
    QSignalSpy emap(tools.get(), &CToolsWidget::sig_ShowEmap);
    QSignalSpy alarm(tools.get(), &CToolsWidget::sig_ShowAlarmmosaro);
    tools->MorePage()->EmapButton()->click();
    tools->MorePage()->AlarmButton()->click();
    EXPECT_EQ(1, emap.size());
    EXPECT_EQ(1, alarm.size());
}

TEST_F(ToolsWidgetTest, TourListRunsOneTaskAtATime)
{
    XMLMonitorScheme* scheme = fixture.bench.center.GetMonitorScheme();
    // The tasks are added before the tab is opened, because the list is filled when the page is
    // shown.
    scheme->AddTask("A", 4);
    scheme->AddTask("B", 4);
    tools->PlanTaskTab()->click();
    CTourPlanList* list = tools->PlanTaskPage()->List();
    ASSERT_EQ(2, list->count());
    list->Row(1)->RunButton()->click();
    EXPECT_EQ(1, fixture.bench.context.m_runState.nTourRunning);
    EXPECT_EQ(QByteArray("B"), fixture.bench.context.m_runState.strTaskName);
    // Clearing drops the calls that started B, so the comparison below covers the switch alone:
    // stop comes first, then A is set.
    fixture.runner.calls.clear();
    list->Row(0)->RunButton()->click();
    EXPECT_FALSE(list->Row(1)->IsExecuting());
    EXPECT_TRUE(list->Row(0)->IsExecuting());
    EXPECT_EQ((QStringList{"stop", "set A 1", "start"}), fixture.runner.calls);

    // Rebuilt on the next showing, the running task's row is checked.
    tools->ColorTab()->click();
    tools->PlanTaskTab()->click();
    ASSERT_EQ(2, list->count());
    EXPECT_TRUE(list->Row(0)->IsExecuting());
    // The button of a running row stops the tour and clears both the flag and the task name.
    list->Row(0)->RunButton()->click();
    EXPECT_EQ(0, fixture.bench.context.m_runState.nTourRunning);
    EXPECT_TRUE(fixture.bench.context.m_runState.strTaskName.isEmpty());
}

// This test does without the shared fixture because the user must be switched before the panel is
// created, and the fixture's constructor creates it at once.
TEST(ToolsWidgetRightsTest, WithoutRightsButtonsAreDisabledAndTheTourListStaysEmpty)
{
    paneltest::PanelBench fixture;
    fixture.bench.center.SetCurrentUserName(QStringLiteral("operator"));
    fixture.bench.center.GetMonitorScheme()->AddTask("A", 4);
    CToolsWidget tools(nullptr, fixture.deps, &fixture.runner);
    tools.show();
    tools.MoreTab()->click();
    EXPECT_FALSE(tools.MorePage()->EmapButton()->isEnabled());
    EXPECT_FALSE(tools.MorePage()->AlarmButton()->isEnabled());
    EXPECT_FALSE(tools.MorePage()->StoragePlanButton()->isEnabled());
    tools.PlanTaskTab()->click();
    // Task A is in the scheme, so the empty list comes from the missing right and not from a lack
    // of tasks.
    EXPECT_EQ(0, tools.PlanTaskPage()->List()->count());
}

}  // namespace
