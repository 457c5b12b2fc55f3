// The PTZ panel offscreen over a live-view handle whose posts are recorded: what each button
// posts, what the panel shows for a window, and how replies change it.
#include "app/live/ptz/PtzControlWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/PtzFuncSetWidgetEx.h"
#include "app/live/ptz/PtzFunctionSetWidget.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/buttons/PushButton.h"
#include "app/widgets/containers/MySlider.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// The PTZ panel works on a live-view handle whose outgoing requests are only recorded, so a test
// presses a button, takes the posts and compares their fields. No device answers: where a reply
// matters, the test first writes the new PTZ state or preset into the data center, as the real
// module would, and then calls OnPtzReply itself. Device 1 is online and its channel 2 plays in
// the active window 0 before the panel is created, so buttons can be pressed right away.
class PtzControlWidgetTest : public ::testing::Test {
protected:
    PtzControlWidgetTest()
    {
        bench.Online(1);
        bench.ShowLive(0, 1, 2);
        bench.context.m_nActiveLiveWnd = 0;
        deps.context = &bench.context;
        deps.center = &bench.center;
        deps.handle = bench.handle.get();
        deps.poster = &bench.poster;
        panel = std::make_unique<PTZContralWidget>(nullptr, deps);
    }

    // This changes the device record alone. The enabled buttons and preset labels follow at the
    // next SetActiveWnd, while the set-up button picks its dialog by the new protocol at once.
    void SetProtocol(int devId, int protocol)
    {
        bench.center.EditDevice(devId, [protocol](DEVICE_INFO& d) { d.DevFac = protocol; });
    }

    void Click(int command)
    {
        QTest::mouseClick(panel->Button(command), Qt::LeftButton);
    }

    // Taking the posts also empties the recorder, so a call returns what was posted since the last
    // one, and a bare call discards it.
    std::vector<COMMAND_MSG> Posted() { return bench.poster.Take(); }

    handletest::HandleTestBench bench;
    live::LIVE_PANEL_DEPS deps;
    std::unique_ptr<PTZContralWidget> panel;
};

TEST_F(PtzControlWidgetTest, PadPressAndReleasePostDirectionStartAndStop)
{
    QTest::mousePress(panel->Button(ptz::kCmdUp), Qt::LeftButton);
    QTest::mouseRelease(panel->Button(ptz::kCmdUp), Qt::LeftButton);
    const auto posted = Posted();
    ASSERT_EQ(2u, posted.size());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ptz::kReqDirection, posted[i].Code);
        EXPECT_EQ(ptz::kCmdUp, posted[i].SubType);
        EXPECT_EQ(ptz::kDefaultSpeed, posted[i].Param1);
        // Param6 tells start from stop: 0 when the pad is pressed, 1 when it is released. Without
        // the second post the head would not be told to stop.
        EXPECT_EQ(i, posted[i].Param6);
        EXPECT_EQ(1, posted[i].DeviceID);
        EXPECT_EQ(2, posted[i].Channel);
    }
}

TEST_F(PtzControlWidgetTest, JumpUsesTheChosenPresetOnPressOnly)
{
    // The list begins with preset 1, so index 4 sends preset 5.
    panel->PresetList()->setCurrentIndex(4);
    QTest::mousePress(panel->Button(ptz::kCmdGotoPreset), Qt::LeftButton);
    auto posted = Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(ptz::kReqRun, posted[0].Code);
    EXPECT_EQ(ptz::kCmdGotoPreset, posted[0].SubType);
    EXPECT_EQ(5, posted[0].Param1);
    QTest::mouseRelease(panel->Button(ptz::kCmdGotoPreset), Qt::LeftButton);
    // A jump is a single command. The release must stay silent, unlike that of the direction pad.
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PtzControlWidgetTest, SpeedSliderSetsTheSpeedOfLaterCommands)
{
    // As the operator drags it: only the operator's moves count.
    QSlider* slider = panel->SpeedSlider()->slider();
    slider->setSliderDown(true);
    // The button must be down for the move to count as a drag; the speed then lands in the
    // application context, where later commands read it.
    slider->setSliderPosition(12);
    slider->setSliderDown(false);
    EXPECT_EQ(12, bench.context.m_nPtzSpeed);
    QTest::mousePress(panel->Button(ptz::kCmdZoomIn), Qt::LeftButton);
    const auto posted = Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(ptz::kReqLens, posted[0].Code);
    EXPECT_EQ(12, posted[0].Param1);
}

TEST_F(PtzControlWidgetTest, ScanFollowsTheStoredModeAndTheReply)
{
    const QString key = ChannelKey(1, 2);
    PTZ_STATE state;
    // Whether a click starts or stops the scan depends on the mode stored for the channel and not
    // on the button's look. With a scan already stored, the first click sends the stop command.
    state.Activity = ptz::kModeScan;
    bench.center.SetPtzState(key, state);
    Click(ptz::kCmdScan);
    auto posted = Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(ptz::kCmdScanStop, posted[0].SubType);

    state.Activity = ptz::kModePattern;
    bench.center.SetPtzState(key, state);
    // A stored mode shows on the buttons only after the window is activated again or a reply comes
    // in.
    panel->SetActiveWnd(0);
    EXPECT_TRUE(panel->Button(ptz::kCmdPattern)->isChecked());
    Click(ptz::kCmdScan);
    posted = Posted();
    ASSERT_EQ(1u, posted.size());
    // The stored mode is now the pattern, so the same button starts a scan where it stopped one
    // before.
    EXPECT_EQ(ptz::kCmdScan, posted[0].SubType);
    // The module stores the new mode; the reply makes the panel show it.
    state.Activity = ptz::kModeScan;
    bench.center.SetPtzState(key, state);
    panel->OnPtzReply(posted[0], COMMAND_MSG{});
    EXPECT_TRUE(panel->Button(ptz::kCmdScan)->isChecked());
    EXPECT_FALSE(panel->Button(ptz::kCmdPattern)->isChecked());
}

TEST_F(PtzControlWidgetTest, LightAndWiperPostOnAndOff)
{
    // The rows run in this order on one panel, so the light goes on with 53 and off with 54, and
    // the wiper then goes on. Param1 selects which of the two is meant: 2 is the light and 1 the
    // wiper.
    struct Row {
        int command;
        int subType;
        int param;
    } rows[] = {{ptz::kCmdLight, 53, 2}, {ptz::kCmdLight, 54, 2}, {ptz::kCmdWiper, 53, 1}};
    for (const Row& r : rows) {
        Click(r.command);
        const auto posted = Posted();
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(ptz::kReqRun, posted[0].Code);
        EXPECT_EQ(r.subType, posted[0].SubType);
        EXPECT_EQ(r.param, posted[0].Param1);
    }
    // A refused reply leaves light as clicked.
    COMMAND_MSG request{};
    request.Code = ptz::kReqRun;
    request.SubType = 53;
    COMMAND_MSG reply{};
    reply.Result = -1;
    panel->OnPtzReply(request, reply);
    // The wiper is the one still on after the loop, so it is the button that could lose its check
    // mark through a refused reply.
    EXPECT_TRUE(panel->Button(ptz::kCmdWiper)->isChecked());
}

TEST_F(PtzControlWidgetTest, OnvifDisablesTheTogglesButNotThePad)
{
    SetProtocol(1, protocol::kOnvif);
    panel->SetActiveWnd(0);
    for (int c : {ptz::kCmdCruise, ptz::kCmdScan, ptz::kCmdPattern, ptz::kCmdLight, ptz::kCmdWiper})
        EXPECT_FALSE(panel->Button(c)->isEnabled()) << c;
    EXPECT_TRUE(panel->Button(ptz::kCmdUp)->isEnabled());
    EXPECT_TRUE(panel->Button(ptz::kCmdZoomIn)->isEnabled());
    EXPECT_TRUE(panel->Button(ptz::kCmdGotoPreset)->isEnabled());
    // The pad must really post and not merely look enabled. The count of one also shows that
    // activating the window asked for nothing under this protocol.
    QTest::mousePress(panel->Button(ptz::kCmdRight), Qt::LeftButton);
    EXPECT_EQ(1u, Posted().size());
}

TEST_F(PtzControlWidgetTest, WindowWithoutVideoDisablesAndUnchecks)
{
    // The light is switched on first so that losing its check mark can be seen, and the post it
    // caused is thrown away.
    Click(ptz::kCmdLight);
    Posted();
    panel->SetActiveWnd(1);
    EXPECT_FALSE(panel->Button(ptz::kCmdUp)->isEnabled());
    EXPECT_FALSE(panel->Button(ptz::kCmdLight)->isChecked());
    EXPECT_FALSE(panel->ConfigButton()->isEnabled());
    EXPECT_EQ(QStringLiteral("5"), panel->PresetList()->itemText(4));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(PtzControlWidgetTest, KdWithoutPresetsAsksOncePerActivationAndLabelsFromTheReply)
{
    SetProtocol(1, protocol::kKd);
    // A second activation asks again, because no presets have been stored in between.
    for (int i = 0; i < 2; ++i) {
        panel->SetActiveWnd(0);
        const auto posted = Posted();
        ASSERT_EQ(1u, posted.size()) << i;
        EXPECT_EQ(ptz::kReqGetPresets, posted[0].Code);
        EXPECT_EQ(1, posted[0].Param2);
    }
    PTZ_PRESET preset{};
    preset.PresetNo = 5;
    std::strcpy(preset.Name, "Gate");
    // The reply carries no names. The panel reads them from the data center, so the preset has to
    // be stored before OnPtzReply is called.
    bench.center.AddPreset(ChannelKey(1, 2), &preset);
    COMMAND_MSG request{};
    request.Code = ptz::kReqGetPresets;
    request.DeviceID = 1;
    request.Channel = 2;
    // Not the current window: nothing changes.
    bench.ShowLive(1, 1, 2);
    // Channel 2 now plays in window 1 only, and the active window 2 is empty, so the reply belongs
    // to no current channel and the labels stay. Once window 1 is active, the same reply changes
    // them.
    bench.context.GetWndInfo(0)->nState = 0;
    bench.context.m_nActiveLiveWnd = 2;
    panel->OnPtzReply(request, COMMAND_MSG{});
    EXPECT_EQ(QStringLiteral("5"), panel->PresetList()->itemText(4));
    bench.context.m_nActiveLiveWnd = 1;
    panel->OnPtzReply(request, COMMAND_MSG{});
    EXPECT_EQ(QStringLiteral("5-Gate"), panel->PresetList()->itemText(4));
    // The preset number is kept as item data, since the text no longer is a bare number once a
    // name is added.
    EXPECT_EQ(5, panel->PresetList()->itemData(4).toInt());
    EXPECT_TRUE(Posted().empty());
    // Another protocol shows the plain numbers again.
    SetProtocol(1, 9);
    panel->SetActiveWnd(1);
    EXPECT_EQ(QStringLiteral("5"), panel->PresetList()->itemText(4));
}

TEST_F(PtzControlWidgetTest, SetupButtonOpensTheDialogOfTheProtocol)
{
    SetProtocol(1, protocol::kKd);
    panel->ConfigButton()->click();
    EXPECT_TRUE(panel->SetupDialog()->isVisible());
    EXPECT_FALSE(panel->SetupDialogEx()->isVisible());
    EXPECT_EQ(2, panel->SetupDialog()->Binding().channel);
    // Activating a window closes an open set-up dialog, even when it is the same window, so a
    // dialog is not left bound to a former channel.
    panel->SetActiveWnd(0);
    EXPECT_FALSE(panel->SetupDialog()->isVisible());
    SetProtocol(1, 9);
    panel->ConfigButton()->click();
    EXPECT_TRUE(panel->SetupDialogEx()->isVisible());
    EXPECT_FALSE(panel->SetupDialog()->isVisible());
}

TEST_F(PtzControlWidgetTest, SetupDialogScanButtonsGoThroughThePanel)
{
    // Both dialogs exist before they are first opened, and their buttons post through the panel's
    // own command path for the active window.
    panel->SetupDialogEx()->SetLeftButton()->click();
    panel->SetupDialog()->StopSetButton()->click();
    const auto posted = Posted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(ptz::kCmdSetLeftLimit, posted[0].SubType);
    EXPECT_EQ(ptz::kCmdPatternStopSet, posted[1].SubType);
}

}  // namespace
