/*
 * Drives the live view's toolbar through its exposed widgets and checks sizes, checked states,
 * icons and emitted signals. Sizes come from the CUiStyleConfig singleton, so a test that needs a
 * certain skin sets or releases it before building the bar. User clicks are expected to emit,
 * while marking a window count from outside must stay silent.
 */
#include "Mosaro/MonitorToolBar.h"

#include "Mosaro/LanguageTable.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/UiStyleConfig.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using coretest::TempTree;

// First argument of each recorded emission as an int, in the order of emission.
QList<int> Ints(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toInt();
    return values;
}

// Reads the actions and not the buttons, so counts that exist just in the menu are seen too. With
// an exclusive group the list holds one count at most.
QList<int> CheckedCounts(const CMonitorToolBar& bar)
{
    QList<int> counts;
    for (QAction* action : bar.Parts().countActions) {
        if (action->isChecked())
            counts << action->data().toInt();
    }
    return counts;
}

TEST(MonitorToolBarTest, WithoutOemStyleTheBarIs28HighAndTight)
{
    TempTree tree;
    // An existing but empty Resources folder means no style file, so the built-in sizes apply.
    QDir(tree.Root()).mkpath(QStringLiteral("Resources"));
    CUiStyleConfig::ReplaceInstance(tree.ProgramFolder());
    {
        // The inner scope destroys the bar before the style instance it was built with is
        // released.
        CMonitorToolBar bar(nullptr);
        EXPECT_EQ(28, bar.minimumHeight());
        EXPECT_EQ(28, bar.maximumHeight());
        EXPECT_EQ(0, bar.Parts().layout->spacing());
        EXPECT_EQ(QSize(41, 25), bar.Parts().windowButtons[0]->minimumSize());
        EXPECT_EQ(QSize(41, 25), bar.Parts().more->maximumSize());
        EXPECT_EQ(75, bar.Parts().stop->minimumWidth());
        EXPECT_EQ(75, bar.Parts().audio->maximumWidth());
        EXPECT_EQ(105, bar.Parts().recordAll->minimumWidth());
        EXPECT_EQ(105, bar.Parts().stopAllRecord->maximumWidth());
        EXPECT_EQ(25, bar.Parts().recordAll->maximumHeight());
    }
    // Drops the temporary style so that later tests do not inherit a skin from a deleted folder.
    CUiStyleConfig::ReleaseInstance();
}

TEST(MonitorToolBarTest, FixtureSkinSizes)
{
    CUiStyleConfig::ReleaseInstance();
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    EXPECT_EQ(30, bar.maximumHeight());
    EXPECT_EQ(1, w.layout->spacing());  // the bar place, not the content space
    EXPECT_EQ(QSize(40, 0), w.windowButtons[5]->maximumSize());
    EXPECT_EQ(60, w.capture->minimumWidth());
    EXPECT_EQ(110, w.stopAllRecord->maximumWidth());
    EXPECT_EQ(22, w.stop->maximumHeight());
    EXPECT_EQ(QStringLiteral("QWidget{background:rgb(1,2,3)}"), bar.styleSheet());
    EXPECT_TRUE(w.windowButtons[0]->styleSheet().contains(QStringLiteral("b4.png")));
    // The menu-indicator rule belongs to the button that opens a menu; plain count buttons go
    // without it.
    EXPECT_TRUE(w.more->styleSheet().contains(QStringLiteral("menu-indicator")));
    EXPECT_FALSE(w.windowButtons[0]->styleSheet().contains(QStringLiteral("menu-indicator")));
}

TEST(MonitorToolBarTest, InitialState)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    EXPECT_TRUE(w.volume->isHidden());
    EXPECT_FALSE(w.volume->isEnabled());
    EXPECT_TRUE(CheckedCounts(bar).isEmpty());
    EXPECT_FALSE(w.audio->isChecked());
    EXPECT_TRUE(w.audio->isCheckable());
    EXPECT_FALSE(w.recordAll->isCheckable());
    EXPECT_EQ(QStringLiteral("unaudio"), w.audio->IconName());
    EXPECT_EQ(QStringLiteral("stop"), w.stop->IconName());
    EXPECT_EQ(QStringLiteral("snapshot"), w.capture->IconName());
    EXPECT_EQ(TranslateString(QStringLiteral("Mosaro.Stop")), w.stop->text());
    EXPECT_TRUE(w.stop->font().bold());
    EXPECT_EQ(Qt::ToolButtonTextBesideIcon, w.audio->toolButtonStyle());
    // The first six counts, 1 to 16, have their own window buttons, so windowButtons[4] is 9 and
    // windowButtons[5] is 16. The last four, 25 to 64, are in the menu.
    ASSERT_EQ(10, w.countActions.size());
    QList<int> data;
    for (QAction* action : w.countActions) {
        data << action->data().toInt();
        EXPECT_TRUE(action->isCheckable());
    }
    EXPECT_EQ((QList<int>{1, 4, 6, 8, 9, 16, 25, 36, 49, 64}), data);
    EXPECT_TRUE(w.group->isExclusive());
    EXPECT_EQ(Qt::NoFocus, w.stop->focusPolicy());
    EXPECT_EQ(1, w.volumeSlider->minimum());
    EXPECT_EQ(10, bar.VoiceMenuSlider()->maximum());
}

TEST(MonitorToolBarTest, WindowCountsAreExclusive)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    QSignalSpy pages(&bar, &CMonitorToolBar::changePageNum);
    w.windowButtons[4]->click();
    EXPECT_EQ((QList<int>{9}), Ints(pages));
    EXPECT_TRUE(w.windowButtons[4]->isChecked());
    // Menu actions start after the six buttons, so index 1 is the second of 25, 36, 49, 64.
    // Triggering it must uncheck 9, although that action sits on a button outside the menu.
    w.moreMenu->actions()[1]->trigger();  // "36"
    EXPECT_EQ((QList<int>{9, 36}), Ints(pages));
    EXPECT_EQ((QList<int>{36}), CheckedCounts(bar));
    EXPECT_FALSE(w.windowButtons[4]->isChecked());
}

TEST(MonitorToolBarTest, SetShowWndNoMarksTheCount)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    QSignalSpy pages(&bar, &CMonitorToolBar::changePageNum);
    // A count from the menu is remembered as the more button, one with its own button as that
    // button. 7 and 0 are not on offer: they must clear the mark left by the case before, which is
    // why the cases share one bar and their order matters.
    const struct {
        int count;
        QList<int> checked;
        QToolButton* remembered;
    } cases[] = {{16, {16}, w.windowButtons[5]}, {49, {49}, w.more},     {7, {}, nullptr},
                 {4, {4}, w.windowButtons[1]},  {0, {}, nullptr},        {64, {64}, w.more}};
    for (const auto& c : cases) {
        bar.SetShowWndNo(c.count);
        EXPECT_EQ(c.checked, CheckedCounts(bar)) << c.count;
        EXPECT_EQ(c.remembered, bar.CheckedCountButton()) << c.count;
    }
    EXPECT_FALSE(w.windowButtons[1]->isChecked());
    EXPECT_FALSE(w.more->isChecked());  // not checkable
    // Marking a count from code emits nothing, so a caller that syncs the bar is not asked to
    // change the layout again.
    EXPECT_EQ(0, pages.count());
}

TEST(MonitorToolBarTest, ActionButtons)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    QSignalSpy clicked(&bar, &CMonitorToolBar::wndBtnClicked);
    w.stop->click();
    w.capture->click();
    w.recordAll->click();
    w.stopAllRecord->click();
    // The reported ids are fixed per button and do not follow the click order: stop 0, capture 3,
    // record all 1, stop all recording 2.
    EXPECT_EQ((QList<int>{0, 3, 1, 2}), Ints(clicked));

    // One click flips the check, the icon and the volume control together, and reports id 4; the
    // second click takes all three back.
    w.audio->click();
    EXPECT_TRUE(w.audio->isChecked());
    EXPECT_EQ(QStringLiteral("audio"), w.audio->IconName());
    EXPECT_TRUE(w.volume->isEnabled());
    EXPECT_EQ(4, Ints(clicked).last());
    w.audio->click();
    EXPECT_FALSE(w.audio->isChecked());
    EXPECT_EQ(QStringLiteral("unaudio"), w.audio->IconName());
    EXPECT_FALSE(w.volume->isEnabled());
}

TEST(MonitorToolBarTest, ButtonStates)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    // Any non-zero state counts as on, here 2; zero switches the check and the icon back.
    bar.setWndBtnState(BTN_AUDIO, 2);
    EXPECT_TRUE(w.audio->isChecked());
    EXPECT_TRUE(w.volume->isEnabled());
    bar.setWndBtnState(BTN_AUDIO, 0);
    EXPECT_FALSE(w.audio->isChecked());
    EXPECT_EQ(QStringLiteral("unaudio"), w.audio->IconName());
    // Neither a button without a state to show nor an unknown value may disturb the audio button.
    bar.setWndBtnState(BTN_SNAPSHOT, 1);
    bar.setWndBtnState(Btn_type_EX(99), 1);
    EXPECT_FALSE(w.audio->isChecked());
    // The record buttons keep their icons whatever state is passed.
    bar.setWndBtnState(BTN_RECORD, 1);
    EXPECT_EQ(QStringLiteral("record"), w.recordAll->IconName());
    bar.setWndBtnState(BTN_STOP_ALL_RECORD, 5);
    EXPECT_EQ(QStringLiteral("unrecord"), w.stopAllRecord->IconName());
}

TEST(MonitorToolBarTest, EnableTable)
{
    CMonitorToolBar bar(nullptr);
    const CMonitorToolBar::Widgets& w = bar.Parts();
    const struct {
        bool video;
        bool audio;
    } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    // The video flag governs stop and capture, the audio flag governs audio and volume, and both
    // record buttons stay enabled throughout. In the last case volume is enabled while audio is
    // unchecked, so the flag decides here and not the check.
    for (const auto& c : cases) {
        bar.SetToolBtnEnable(c.video, c.audio);
        EXPECT_EQ(c.video, w.stop->isEnabled());
        EXPECT_EQ(c.video, w.capture->isEnabled());
        EXPECT_TRUE(w.recordAll->isEnabled());
        EXPECT_TRUE(w.stopAllRecord->isEnabled());
        EXPECT_EQ(c.audio, w.audio->isEnabled());
        EXPECT_EQ(c.audio, w.volume->isEnabled());
    }
}

TEST(MonitorToolBarTest, VoiceValueReachesBothSliders)
{
    CMonitorToolBar bar(nullptr);
    // Sets a known start value before the spy exists, so that 5 is sure to be a change and this
    // step is not counted.
    bar.setVoiceValue(3);
    QSignalSpy voice(&bar, &CMonitorToolBar::voiceChanged);
    bar.setVoiceValue(5);
    // One call gives two emissions, matching the two sliders that take the value. Repeating 5
    // moves neither, so the count stays at 2.
    EXPECT_EQ((QList<int>{5, 5}), Ints(voice));
    bar.setVoiceValue(5);
    EXPECT_EQ(2, voice.count());
    EXPECT_EQ(5, bar.VoiceMenuSlider()->value());
    EXPECT_EQ(5, bar.Parts().volumeSlider->value());
}

}  // namespace
