/*
 * Drives a CPlaybackToolBar the way a user and the program do: buttons are clicked or states set
 * from code, then the emitted signals and the child widgets are read back. The fixture builds a
 * fresh, shown bar for each test, so no state passes from one test to another, while the steps
 * inside a test build on each other. Two calls share the buttons: SetWndBtnState sets a button's
 * state, and SetToolBtnEnable switches groups on and off, resetting what they showed. The last
 * test uses a whole grid instead, because the speed text in the tooltips is set on the grid.
 */
#include "Mosaro/PlaybackToolBar.h"

#include "Mosaro/LanguageTable.h"
#include "Mosaro/LinSliderWidget.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/PlaybackSliderWidget.h"
#include "Mosaro/TimerLine.h"
#include "Mosaro/TimerSlider.h"
#include "Mosaro/VideoPicButton.h"
#include "Mosaro/include/Mosaro.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the first argument of each recorded emission in order, so one list comparison checks the
// count, the order and the values together. The signal must carry at least one argument, since
// at(0) needs an entry.
QList<int> Ints(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toInt();
    return values;
}

class PlaybackToolBarTest : public ::testing::Test {
protected:
    // The bar has to be shown first: isVisible() is false for a child whose parent is hidden, so
    // the view checks would fail on an unshown bar.
    PlaybackToolBarTest() { bar.show(); }

    CPlaybackToolBar bar{nullptr};
};

TEST_F(PlaybackToolBarTest, Form)
{
    EXPECT_EQ(QStringLiteral("CPlaybackToolBar"), bar.objectName());
    EXPECT_EQ(125, bar.maximumHeight());
    EXPECT_EQ(30, bar.minimumHeight());
    EXPECT_EQ(QSize(27, 27), bar.m_playBtn->maximumSize());
    EXPECT_EQ(QSize(27, 23), bar.m_stopBtn->minimumSize());
    EXPECT_EQ(85, bar.m_timerTypeWidget->maximumHeight());
    EXPECT_EQ(70, bar.m_audioSlider->maximumWidth());
    // isHidden() reads the widget's own hidden state, so these two are hidden on purpose and not
    // merely by a hidden parent.
    EXPECT_TRUE(bar.m_btn4->isHidden());
    EXPECT_TRUE(bar.m_btn8->isHidden());
    EXPECT_TRUE(bar.m_playBtn->isCheckable());
    EXPECT_TRUE(bar.m_saveBtn->isCheckable());
    EXPECT_TRUE(bar.m_audioBtn->isCheckable());
    EXPECT_FALSE(bar.m_stopBtn->isCheckable());
    EXPECT_EQ(QStringLiteral("unaudio"), bar.m_audioBtn->IconName());
    // With tracking off, a QSlider emits valueChanged once at the end of a drag instead of at each
    // step.
    EXPECT_FALSE(bar.m_audioSlider->hasTracking());
    EXPECT_EQ(1, bar.m_audioSlider->minimum());
    EXPECT_EQ(10, bar.m_audioSlider->maximum());
    EXPECT_EQ(1000, bar.m_fileTypeWidget->Slider()->maximum());
    EXPECT_EQ(Qt::NoFocus, bar.m_quickBtn->focusPolicy());
    // The fixture skin's background value, a list joined back.
    EXPECT_EQ(QStringLiteral("QWidget#CPlaybackToolBar{a,b}"), bar.styleSheet());
    // A new bar starts in view 1, which shows the time line and hides the file progress.
    EXPECT_EQ(1, bar.ViewType());
    EXPECT_TRUE(bar.m_timerTypeWidget->isVisible());
    EXPECT_FALSE(bar.m_fileTypeWidget->isVisible());
}

TEST_F(PlaybackToolBarTest, ButtonsReportTheirValues)
{
    // Each button reports a fixed number through one shared signal, and listeners tell the buttons
    // apart by it alone. The click order below matches the expected list, so m_stopBtn gives 0 and
    // m_btn8 gives 12. click() works on the hidden m_btn4 and m_btn8 but does nothing on a
    // disabled button, so all of these must be enabled in a new bar.
    QSignalSpy clicked(&bar, &CPlaybackToolBar::wndBtnClicked);
    for (QToolButton* button : std::initializer_list<QToolButton*>{bar.m_stopBtn, bar.m_saveBtn, bar.m_screenshotBtn,
                                                                   bar.m_audioBtn, bar.m_openBtn, bar.m_playBtn,
                                                                   bar.m_quickBtn, bar.m_slowBtn, bar.m_btn4,
                                                                   bar.m_btn8})
        button->click();
    EXPECT_EQ((QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 11, 12}), Ints(clicked));
}

TEST_F(PlaybackToolBarTest, ViewSwitch)
{
    // The type button flips the view itself before anyone handles the signal: 1 to 0, then back to
    // 1. It reports 10 in both directions, so a listener has to ask ViewType() which view is now
    // shown.
    QSignalSpy clicked(&bar, &CPlaybackToolBar::wndBtnClicked);
    bar.m_typeBtn->click();
    EXPECT_EQ(0, bar.ViewType());
    EXPECT_TRUE(bar.m_fileTypeWidget->isVisible());
    EXPECT_FALSE(bar.m_timerTypeWidget->isVisible());
    bar.m_typeBtn->click();
    EXPECT_EQ(1, bar.ViewType());
    EXPECT_TRUE(bar.m_timerTypeWidget->isVisible());
    EXPECT_EQ((QList<int>{10, 10}), Ints(clicked));

    // A view number other than 0 or 1 is accepted, and 5 shows the file progress just as 0 does.
    bar.ChangePlaybackViewType(5);
    EXPECT_TRUE(bar.m_fileTypeWidget->isVisible());
    EXPECT_FALSE(bar.m_timerTypeWidget->isVisible());
    bar.m_typeBtn->click();  // anything but 0 flips to 0
    EXPECT_EQ(0, bar.ViewType());
}

TEST_F(PlaybackToolBarTest, ProgressValueDroppedWhilePressed)
{
    // While the user holds the slider, positions coming from code must not pull it away. The 700
    // set during the hold is dropped, not kept for later: the release reports 300, and 700 only
    // arrives when it is set again.
    QSignalSpy position(&bar, &CPlaybackToolBar::playposeChanged);
    bar.SetProgressValue(300);
    EXPECT_EQ(300, bar.m_fileTypeWidget->value());
    QSlider* slider = bar.m_fileTypeWidget->Slider();
    slider->setSliderDown(true);
    bar.SetProgressValue(700);
    EXPECT_EQ(300, bar.m_fileTypeWidget->value());
    slider->setSliderDown(false);
    // There is a single report for the set from code, the hold and the release together, so
    // setting and releasing do not both emit.
    EXPECT_EQ((QList<int>{300}), Ints(position));
    bar.SetProgressValue(700);
    EXPECT_EQ(700, bar.m_fileTypeWidget->value());
}

TEST_F(PlaybackToolBarTest, RecordDisabledUntilEnabled)
{
    // State -1 disables the record button. A later state 1 checks it but does not enable it again;
    // only SetToolBtnEnable with true as its first argument does that.
    bar.SetWndBtnState(BTN_RECORD, -1);
    EXPECT_FALSE(bar.m_saveBtn->isEnabled());
    bar.SetWndBtnState(BTN_RECORD, 1);
    EXPECT_FALSE(bar.m_saveBtn->isEnabled());
    EXPECT_TRUE(bar.m_saveBtn->isChecked());
    bar.SetToolBtnEnable(false, true);
    EXPECT_FALSE(bar.m_saveBtn->isEnabled());
    bar.SetToolBtnEnable(true, true);
    EXPECT_TRUE(bar.m_saveBtn->isEnabled());
}

TEST_F(PlaybackToolBarTest, StateTable)
{
    // The rows run in order on one bar, and each gives all three check states after its call, so a
    // row also proves that the other buttons were left alone. For example, BTN_AUDIO with 1
    // expects play to be still checked from the row before. State 3 checks the play button just as
    // 1 does, and BTN_SNAPSHOT changes none of the three.
    const struct {
        Btn_type_EX button;
        int state;
        bool saveChecked;
        bool playChecked;
        bool audioChecked;
    } cases[] = {
        {BTN_RECORD, 1, true, false, false}, {BTN_RECORD, 0, false, false, false},
        {BTN_PLAY_PAUSE, 3, false, true, false}, {BTN_AUDIO, 1, false, true, true},
        {BTN_SNAPSHOT, 1, false, true, true}, {BTN_AUDIO, 0, false, true, false},
        {BTN_PLAY_PAUSE, 0, false, false, false},
    };
    for (const auto& c : cases) {
        bar.SetWndBtnState(c.button, c.state);
        EXPECT_EQ(c.saveChecked, bar.m_saveBtn->isChecked()) << c.button << " " << c.state;
        EXPECT_EQ(c.playChecked, bar.m_playBtn->isChecked()) << c.button << " " << c.state;
        EXPECT_EQ(c.audioChecked, bar.m_audioBtn->isChecked()) << c.button << " " << c.state;
        // The volume slider is compared only right after an audio state was set, as that is the
        // call that enables or disables it.
        if (c.button == BTN_AUDIO) {
            EXPECT_EQ(c.audioChecked, bar.m_audioSlider->isEnabled()) << c.state;
        }
        EXPECT_EQ(QLatin1String(c.audioChecked ? "audio" : "unaudio"), bar.m_audioBtn->IconName());
    }
}

TEST_F(PlaybackToolBarTest, EnableTable)
{
    // The audio state is set first so that the icon reads "audio"; otherwise a later "unaudio"
    // would prove nothing. The first argument of SetToolBtnEnable rules the playing buttons and
    // the file progress, the second the audio button and its slider, and neither touches the
    // other's group.
    bar.SetWndBtnState(BTN_AUDIO, 1);
    bar.SetToolBtnEnable(false, true);
    EXPECT_TRUE(bar.m_audioBtn->isEnabled());
    EXPECT_TRUE(bar.m_audioSlider->isEnabled());
    EXPECT_EQ(QStringLiteral("audio"), bar.m_audioBtn->IconName());
    for (QToolButton* b : std::initializer_list<QToolButton*>{bar.m_playBtn, bar.m_stopBtn, bar.m_quickBtn,
                                                              bar.m_slowBtn, bar.m_saveBtn, bar.m_screenshotBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(bar.m_fileTypeWidget->isEnabled());
    // Opening a file and switching the view stay possible while the playing controls are off.
    EXPECT_TRUE(bar.m_openBtn->isEnabled());
    EXPECT_TRUE(bar.m_typeBtn->isEnabled());

    // No audio state is set here: disabling the audio group is enough to turn the icon back to
    // "unaudio".
    bar.SetToolBtnEnable(true, false);
    EXPECT_EQ(QStringLiteral("unaudio"), bar.m_audioBtn->IconName());
    EXPECT_FALSE(bar.m_audioBtn->isEnabled());
    EXPECT_FALSE(bar.m_audioSlider->isEnabled());
    EXPECT_TRUE(bar.m_playBtn->isEnabled());
    EXPECT_TRUE(bar.m_fileTypeWidget->isEnabled());
}

TEST_F(PlaybackToolBarTest, DisablingClearsPositionsAndColours)
{
    // One colour per second of the day, 24 * 60 * 60 = 86400 entries. The colours, the time, the
    // progress and both checked buttons are all set away from their cleared values first, so that
    // the checks below can only pass if disabling resets them.
    std::vector<quint32> red(86400, 0xFFFF0000u);
    bar.SetTimerPeriod(red.data());
    qint16 h = 5, m = 6, s = 7;
    bar.SetTimerSliderPose(h, m, s);
    bar.SetProgressValue(400);
    bar.SetWndBtnState(BTN_PLAY_PAUSE, 1);
    bar.SetWndBtnState(BTN_RECORD, 1);
    bar.SetToolBtnEnable(false, false);
    EXPECT_FALSE(bar.m_playBtn->isChecked());
    EXPECT_FALSE(bar.m_saveBtn->isChecked());
    EXPECT_EQ(0, bar.m_fileTypeWidget->value());
    qint16 t[6];
    // The first three values were 5, 6 and 7 before the bar was disabled.
    bar.GetSelectedTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    EXPECT_EQ(0, t[0]);
    EXPECT_EQ(0, t[1]);
    EXPECT_EQ(0, t[2]);
    // The whole day goes back to one grey, so no red entry survives.
    EXPECT_EQ(std::vector<quint32>(86400, 0x80808080u),
              bar.m_timerTypeWidget->DaySlider()->ColourLine()->Colors());
}

TEST_F(PlaybackToolBarTest, VolumeSetFromCodeStillReports)
{
    QSignalSpy voice(&bar, &CPlaybackToolBar::voiceChanged);
    // The second call sets the value the slider already has, and a QSlider emits valueChanged only
    // on a change, so 6 is reported once.
    bar.SetVoiceValue(6);
    bar.SetVoiceValue(6);
    EXPECT_EQ((QList<int>{6}), Ints(voice));
}

TEST_F(PlaybackToolBarTest, TimeLineSignalsAreRelayed)
{
    QSignalSpy moved(&bar, &CPlaybackToolBar::sig_TimerSliderMoved);
    QSignalSpy clicked(&bar, &CPlaybackToolBar::sig_TimerSliderDbClicked);
    // The signals are emitted straight from the child, which tests the connection to the bar
    // without playing out a drag or a double click.
    emit bar.m_timerTypeWidget->sig_SliderMoved();
    emit bar.m_timerTypeWidget->sig_SliderDbClicked();
    EXPECT_EQ(1, moved.count());
    EXPECT_EQ(1, clicked.count());
}

TEST(PlaybackToolBarTooltipTest, TooltipsCarryTheGridsSpeedText)
{
    // The bar is the grid's child and is found through the object tree; the grid owns it. The
    // value 2048 set for index 0 reads as 2X on both the quick and the slow button.
    CMosaro grid(nullptr, WND_TYPE_PLAYBACK, 9);
    grid.SetShowWndNo(4);
    grid.SetSpeedInfo(0, 2048);
    auto* bar = grid.findChild<CPlaybackToolBar*>();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Quick:")) + QStringLiteral("2X"), bar->TooltipText(bar->m_quickBtn));
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Slow:")) + QStringLiteral("2X"), bar->TooltipText(bar->m_slowBtn));
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Play")), bar->TooltipText(bar->m_playBtn));
    // The play tooltip names what a click would do next, so state 1 turns Play into Pause.
    bar->SetWndBtnState(BTN_PLAY_PAUSE, 1);
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Pause")), bar->TooltipText(bar->m_playBtn));
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Switch Bar")), bar->TooltipText(bar->m_typeBtn));
    EXPECT_EQ(QString(), bar->TooltipText(bar->m_audioBtn));
    // With the active window set to -1 there is no speed to show, and only the text before it
    // remains.
    grid.SetActiveWnd(-1);
    EXPECT_EQ(TranslateString(QStringLiteral("Wnd.Quick:")), bar->TooltipText(bar->m_quickBtn));
}

}  // namespace
