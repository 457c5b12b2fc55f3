/*
 * Checks CMosaro as the hub between its cells, its toolbar and the caller. The window type decides
 * which cell class and which toolbar are created, and calls meant for a missing toolbar do
 * nothing. Most behaviour turns on the active cell: toolbar signals carry its index, and volume,
 * progress and button states reach the toolbar just when they name it. The index starts at -1, so
 * tests divide the grid with SetShowWndNo first, which makes cell 0 active.
 */
#include "Mosaro/include/Mosaro.h"

#include "Mosaro/AlarmWidget.h"
#include "Mosaro/LinSliderWidget.h"
#include "Mosaro/MonitorToolBar.h"
#include "Mosaro/MonitorWidget.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/PlaybackSliderWidget.h"
#include "Mosaro/PlaybackToolBar.h"
#include "Mosaro/PlaybackWidget.h"
#include "Mosaro/SubWidget.h"
#include "Mosaro/VideoPicButton.h"
#include "support/GridCells.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using mosarotest::Cell;
using mosarotest::Ints;
using mosarotest::ShownCells;

TEST(MosaroTest, DefaultGridIsSixtyFourLiveCells)
{
    CMosaro grid;
    EXPECT_NE(nullptr, Cell(grid, 63));
    EXPECT_EQ(nullptr, Cell(grid, 64));
    EXPECT_NE(nullptr, qobject_cast<CMonitorWidget*>(Cell(grid, 0)));
    EXPECT_NE(nullptr, grid.findChild<CMonitorToolBar*>());
    EXPECT_EQ(nullptr, grid.findChild<CPlaybackToolBar*>());
    EXPECT_TRUE(ShownCells(grid).isEmpty());
    // Cells exist from construction, but none is shown or active until the first division.
    EXPECT_EQ(-1, grid.GetCurrentWnd());
}

TEST(MosaroTest, AlarmGridHasNoToolbar)
{
    QWidget page;
    // The page owns the grid as its Qt parent and deletes it at the end of the test.
    auto* grid = new CMosaro(&page, WND_TYPE_ALARM, 9);
    EXPECT_NE(nullptr, qobject_cast<CAlarmWidget*>(Cell(*grid, 8)));
    EXPECT_EQ(nullptr, Cell(*grid, 9));
    EXPECT_EQ(nullptr, grid->findChild<CMonitorToolBar*>());
    EXPECT_EQ(nullptr, grid->findChild<CPlaybackToolBar*>());
    grid->SetShowWndNo(4);
    QSignalSpy voice(grid, &CMosaro::sig_VoiceChanged);
    grid->SetToolBtnEnable(true, true);
    grid->SetVoiceValue(0, 5);
    grid->ChangePlaybackViewType(VIEW_PROGRESS_SLIDER);
    grid->SetProgressValue(0, 10);
    // The odd start values show that, without a time line, the output arguments are left as they
    // were.
    qint16 t[6] = {7, 7, 7, 7, 7, 7};
    grid->GetSelectedTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    EXPECT_EQ(7, t[0]);
    EXPECT_EQ(7, t[5]);
    grid->SetTimerPeriod(nullptr);
    EXPECT_EQ(0, voice.count());
}

TEST(MosaroTest, PlaybackGridHasItsToolbar)
{
    CMosaro grid(nullptr, WND_TYPE_PLAYBACK, 9);
    EXPECT_NE(nullptr, qobject_cast<CPlaybackWidget*>(Cell(grid, 0)));
    EXPECT_NE(nullptr, grid.findChild<CPlaybackToolBar*>());
    EXPECT_EQ(nullptr, grid.findChild<CMonitorToolBar*>());
}

TEST(MosaroTest, FirstDivisionActivatesCellZero)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    QSignalSpy number(&grid, &CMosaro::sig_wndNumberChanged);
    grid.SetShowWndNo(4);
    EXPECT_EQ((QList<int>{0}), Ints(active));
    // The number signal reports counts chosen on the toolbar; a count set by the caller is not
    // echoed back.
    EXPECT_EQ(0, number.count());
    EXPECT_EQ(0, grid.GetCurrentWnd());
    EXPECT_TRUE(Cell(grid, 0)->IsActive());
    EXPECT_EQ((QList<int>{0, 1, 2, 3}), ShownCells(grid));
}

TEST(MosaroTest, ActiveWindow)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    grid.SetShowWndNo(16);
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    grid.SetActiveWnd(3);
    // Setting the same index again emits nothing.
    grid.SetActiveWnd(3);
    EXPECT_EQ((QList<int>{3}), Ints(active));
    EXPECT_TRUE(Cell(grid, 3)->IsActive());
    EXPECT_FALSE(Cell(grid, 0)->IsActive());
    // -1 clears the active cell and is reported like any other change.
    grid.SetActiveWnd(-1);
    EXPECT_EQ((QList<int>{3, -1}), Ints(active));
    EXPECT_FALSE(Cell(grid, 3)->IsActive());
    grid.SetActiveWnd(40);  // names no cell, still taken
    EXPECT_EQ(40, grid.GetCurrentWnd());
    EXPECT_EQ((QList<int>{3, -1, 40}), Ints(active));
}

TEST(MosaroTest, CellsReachTheGridsSignals)
{
    CMosaro grid(nullptr, WND_TYPE_ALARM, 9);
    grid.SetShowWndNo(9);
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    QSignalSpy buttons(&grid, &CMosaro::sig_OnWndBtnClick);
    QSignalSpy right(&grid, &CMosaro::sig_OnRightMouseClick);
    // A click inside a cell that is not active makes that cell active, and the button signal
    // carries the cell's index and then the button id, 0 for stop.
    static_cast<CAlarmWidget*>(Cell(grid, 6))->StopButton()->click();
    EXPECT_EQ((QList<int>{6}), Ints(active));
    EXPECT_EQ((QList<int>{6}), Ints(buttons));
    EXPECT_EQ((QList<int>{0}), Ints(buttons, 1));
    // The cell's signal has no arguments; the grid adds the index and makes the cell active.
    emit Cell(grid, 2)->VideoArea()->sig_rightBtnClick();
    EXPECT_EQ((QList<int>{6, 2}), Ints(active));
    EXPECT_EQ((QList<int>{2}), Ints(right));
}

TEST(MosaroTest, ToolbarButtonsNeedAShownActiveCell)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    auto* bar = grid.findChild<CMonitorToolBar*>();
    QSignalSpy buttons(&grid, &CMosaro::sig_OnWndBtnClick);
    bar->Parts().capture->click();  // nothing shown, no active cell
    grid.SetShowWndNo(4);
    // Cell 5 can be active with four windows shown, but it is hidden, so the toolbar click is
    // dropped. Being active is not enough; the cell must be shown too.
    grid.SetActiveWnd(5);
    bar->Parts().capture->click();
    EXPECT_EQ(0, buttons.count());
    grid.SetActiveWnd(2);
    bar->Parts().capture->click();
    ASSERT_EQ(1, buttons.count());
    EXPECT_EQ(2, buttons.at(0).at(0).toInt());
    EXPECT_EQ(BTN_SNAPSHOT, buttons.at(0).at(1).value<Btn_type_EX>());
}

TEST(MosaroTest, ButtonStateReachesTheToolbarForTheActiveCell)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    auto* bar = grid.findChild<CMonitorToolBar*>();
    grid.SetShowWndNo(4);
    grid.SetWndBtnState(-1, BTN_AUDIO, 1);  // cell 0 is active: -1 is not
    EXPECT_FALSE(bar->Parts().audio->isChecked());
    grid.SetWndBtnState(1, BTN_AUDIO, 1);
    EXPECT_FALSE(bar->Parts().audio->isChecked());
    grid.SetWndBtnState(0, BTN_AUDIO, 1);
    EXPECT_TRUE(bar->Parts().audio->isChecked());
    grid.SetActiveWnd(-1);
    // The test is plain equality with the active index: with none active, -1 matches and the audio
    // button is switched off. 99 does not match and changes nothing.
    grid.SetWndBtnState(-1, BTN_AUDIO, 0);
    EXPECT_FALSE(bar->Parts().audio->isChecked());
    grid.SetWndBtnState(99, BTN_AUDIO, 1);
    EXPECT_FALSE(bar->Parts().audio->isChecked());
}

TEST(MosaroTest, ResetOfTheActiveCellDisablesVideoButtons)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    auto* bar = grid.findChild<CMonitorToolBar*>();
    grid.SetShowWndNo(4);
    grid.SetTitle(1, QStringLiteral("Door"));
    grid.SetTitle(0, QStringLiteral("Hall"));
    // Resetting a cell that is not active clears its title and leaves the toolbar alone.
    grid.ResetWnd(1);
    EXPECT_TRUE(bar->Parts().stop->isEnabled());
    EXPECT_EQ(QString(), Cell(grid, 1)->LabelText());
    EXPECT_EQ(QStringLiteral("Hall"), Cell(grid, 0)->LabelText());
    grid.ResetWnd(0);
    // Resetting the active cell disables the buttons that need its video or sound. Record all
    // stays enabled, since it does not depend on one cell.
    EXPECT_FALSE(bar->Parts().stop->isEnabled());
    EXPECT_FALSE(bar->Parts().capture->isEnabled());
    EXPECT_FALSE(bar->Parts().audio->isEnabled());
    EXPECT_TRUE(bar->Parts().recordAll->isEnabled());
    EXPECT_EQ(QString(), Cell(grid, 0)->LabelText());
}

TEST(MosaroTest, TextsOfACell)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 4);
    grid.SetTitle(2, QStringLiteral("Gate"));
    EXPECT_EQ(QStringLiteral("Gate"), Cell(grid, 2)->LabelText());
    grid.SetMessage(2, QStringLiteral("No video"));
    EXPECT_EQ(QStringLiteral("No video"), Cell(grid, 2)->GetSurface()->Message());
    grid.SetMessage(2, QString());
    EXPECT_EQ(QString(), Cell(grid, 2)->GetSurface()->Message());
    // An index outside the grid is ignored, on either side of the range.
    grid.SetTitle(4, QStringLiteral("none"));  // no such cell
    grid.SetTitle(-1, QStringLiteral("none"));
    grid.ResetWnd(-1);
}

TEST(MosaroTest, SpeedTextOfTheActiveCell)
{
    CMosaro playback(nullptr, WND_TYPE_PLAYBACK, 9);
    // Without an active cell there is no speed text.
    EXPECT_EQ(QString(), playback.GetSpeedInfo());
    playback.SetShowWndNo(4);
    playback.SetSpeedInfo(0, 2048);
    EXPECT_EQ(QStringLiteral("2X"), playback.GetSpeedInfo());
    // A speed without a text of its own clears the old one, so 2X does not linger.
    playback.SetSpeedInfo(0, 100);
    EXPECT_EQ(QString(), playback.GetSpeedInfo());
    // Stored with cell 1 while cell 0 is active, so it shows up once cell 1 is made active.
    playback.SetSpeedInfo(1, 4096);
    EXPECT_EQ(QString(), playback.GetSpeedInfo());
    playback.SetActiveWnd(1);
    EXPECT_EQ(QStringLiteral("4X"), playback.GetSpeedInfo());

    CMosaro live(nullptr, WND_TYPE_LIVE, 4);
    live.SetShowWndNo(4);
    // Live cells take the call but have no speed text.
    live.SetSpeedInfo(0, 2048);
    EXPECT_EQ(QString(), live.GetSpeedInfo());
}

TEST(MosaroTest, RenderSurfaces)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    void* first = grid.GetHWND(0);
    EXPECT_EQ(static_cast<void*>(Cell(grid, 0)->GetSurface()), first);
    EXPECT_EQ(nullptr, grid.GetHWND(16));
    EXPECT_EQ(nullptr, grid.GetHWND(-1));
    grid.SetShowWndNo(9);
    grid.SetShowWndNo(1);
    grid.ResetWnd(0);
    // The surface must stay the same object through count changes and resets, because a caller may
    // hold on to the pointer.
    EXPECT_EQ(first, grid.GetHWND(0));
    EXPECT_NE(first, grid.GetHWND(1));
}

TEST(MosaroTest, ToolbarWindowCountIsAppliedThenReported)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 16);
    grid.resize(800, 600);
    grid.show();
    QList<QList<int>> shownAtSignal;
    // Records which cells are shown at the moment of the signal, which proves that the new
    // division is in place before listeners hear of it. A check after the click could not tell the
    // order.
    QObject::connect(&grid, &CMosaro::sig_wndNumberChanged,
                     [&grid, &shownAtSignal](int) { shownAtSignal << ShownCells(grid); });
    QSignalSpy number(&grid, &CMosaro::sig_wndNumberChanged);
    grid.findChild<CMonitorToolBar*>()->Parts().windowButtons[4]->click();
    EXPECT_EQ((QList<int>{9}), Ints(number));
    ASSERT_EQ(1, shownAtSignal.size());
    EXPECT_EQ((QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), shownAtSignal[0]);
}

TEST(MosaroTest, VolumeOnlyForTheActiveCell)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 4);
    grid.SetShowWndNo(4);
    grid.SetActiveWnd(2);
    QSignalSpy voice(&grid, &CMosaro::sig_VoiceChanged);
    grid.SetVoiceValue(1, 7);
    EXPECT_EQ(0, voice.count());
    grid.SetVoiceValue(2, 7);
    // One change is reported twice, once for each of the toolbar's two volume sliders, both times
    // with the active cell.
    EXPECT_EQ((QList<int>{2, 2}), Ints(voice));
    EXPECT_EQ((QList<int>{7, 7}), Ints(voice, 1));
}

TEST(MosaroTest, PlaybackToolbarRelays)
{
    CMosaro grid(nullptr, WND_TYPE_PLAYBACK, 9);
    grid.SetShowWndNo(4);
    grid.SetActiveWnd(3);
    auto* bar = grid.findChild<CPlaybackToolBar*>();
    QSignalSpy slider(&grid, &CMosaro::sig_SliderMoved);
    QSignalSpy released(&grid, &CMosaro::sig_TimerSliderReleased);
    QSignalSpy dbClicked(&grid, &CMosaro::sig_TimerSliderdbClicked);
    QSignalSpy buttons(&grid, &CMosaro::sig_OnWndBtnClick);

    grid.SetProgressValue(2, 500);  // not the active cell
    EXPECT_EQ(0, bar->m_fileTypeWidget->value());
    grid.SetProgressValue(3, 500);
    EXPECT_EQ(500, bar->m_fileTypeWidget->value());
    // Press and release without movement still report once, with the active cell and the current
    // value.
    bar->m_fileTypeWidget->Slider()->setSliderDown(true);
    bar->m_fileTypeWidget->Slider()->setSliderDown(false);
    EXPECT_EQ((QList<int>{3}), Ints(slider));
    EXPECT_EQ((QList<int>{500}), Ints(slider, 1));

    // The time line's own signals name no cell, so the grid adds the active index. Its
    // sig_SliderMoved comes out as sig_TimerSliderReleased, not as sig_SliderMoved, which belongs
    // to the progress slider.
    emit bar->m_timerTypeWidget->sig_SliderMoved();
    emit bar->m_timerTypeWidget->sig_SliderDbClicked();
    EXPECT_EQ((QList<int>{3}), Ints(released));
    EXPECT_EQ((QList<int>{3}), Ints(dbClicked));

    bar->m_openBtn->click();
    EXPECT_EQ((QList<int>{BTN_OPEN}), Ints(buttons, 1));

    grid.ChangePlaybackViewType(VIEW_PROGRESS_SLIDER);
    EXPECT_EQ(0, bar->ViewType());
    qint16 h = 10, m = 30, s = 15;
    // The time line still takes and returns a time while the progress view is selected.
    grid.SetTimerSliderPose(h, m, s);
    qint16 t[6] = {};
    grid.GetSelectedTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    EXPECT_EQ((QList<int>{10, 30, 15, 23, 59, 59}), (QList<int>{t[0], t[1], t[2], t[3], t[4], t[5]}));
}

TEST(MosaroTest, FunctionParamSetsTheMouseMode)
{
    CMosaro grid(nullptr, WND_TYPE_LIVE, 4);
    grid.SetFunctionParam(1, MOUSE_MODE_PTZ);
    EXPECT_TRUE(Cell(grid, 1)->VideoArea()->IsPtzMode());
    grid.SetFunctionParam(1, MOUSE_MODE_NORMAL);
    EXPECT_FALSE(Cell(grid, 1)->VideoArea()->IsPtzMode());
    grid.SetFunctionParam(9, MOUSE_MODE_PTZ);  // no such cell
}

}  // namespace
