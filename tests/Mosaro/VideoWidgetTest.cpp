/*
 * Checks the video cells, the monitor, playback and alarm kinds, on their own and joined to a
 * grid. Messages and resets are sent by emitting the cell's own signals, which its handlers turn
 * into title, speed and surface text. For the way out, ConnectCellToGrid links a cell to a
 * FakeGrid that records calls in order, and mouse events sent to the surface or clicks on title
 * buttons must arrive there with the cell's index.
 */
#include "Mosaro/AlarmWidget.h"
#include "Mosaro/CellGridConnections.h"
#include "Mosaro/MonitorWidget.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/PlaybackWidget.h"
#include "Mosaro/SubWidget.h"
#include "Mosaro/VideoPicButton.h"
#include "support/FakeGrid.h"
#include "support/FakeMouseClock.h"
#include "support/MosaroTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using mosarotest::FakeGrid;
using mosarotest::FakeMouseClock;

// Emits the signal from outside in the way a sender would, and the tests read the result right
// after it returns.
void Message(CVideoWidget& cell, WndMessage_type kind, int number, const QString& text = QString())
{
    emit cell.sig_wndMesInfo(kind, number, text);
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    // For a release the set of held buttons is empty, since Qt no longer counts the button being
    // released; for the other types it contains the button.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(VideoWidgetTest, TitleAndStatus)
{
    CMonitorWidget cell(nullptr, 0);
    EXPECT_EQ(QStringLiteral("CVideoWidget"), cell.objectName());
    EXPECT_EQ(QStringLiteral("TitleWidget"), cell.TitleBar()->objectName());
    EXPECT_EQ(12, cell.TitleBar()->maximumHeight());
    Message(cell, MSG_TITLE, 0, QStringLiteral("A"));
    Message(cell, MSG_STATUS, 0, QStringLiteral("B"));
    // The label is the title followed by the status, each kept separately, so a new title C turns
    // AB into CB without losing the status.
    EXPECT_EQ(QStringLiteral("AB"), cell.LabelText());
    EXPECT_EQ(QStringLiteral("AB"), cell.TitleBar()->findChild<QLabel*>()->text());
    Message(cell, MSG_TITLE, 0, QStringLiteral("C"));
    EXPECT_EQ(QStringLiteral("CB"), cell.LabelText());
    // A monitor cell shows no speed, so this message leaves the speed text empty, and kind 2 does
    // not alter the label.
    Message(cell, MSG_SPEED, 2048);
    Message(cell, WndMessage_type(2), 0, QStringLiteral("ignored"));
    EXPECT_EQ(QString(), cell.GetSpeedText());
    EXPECT_EQ(QStringLiteral("CB"), cell.LabelText());

    emit cell.sig_resetWnd();
    EXPECT_EQ(QString(), cell.LabelText());
    EXPECT_EQ(QString(), cell.TitleBar()->findChild<QLabel*>()->text());
    // Sending only a status after the reset proves that the stored title was cleared too;
    // otherwise the label would read CB.
    Message(cell, MSG_STATUS, 0, QStringLiteral("B"));
    EXPECT_EQ(QStringLiteral("B"), cell.LabelText());
}

TEST(VideoWidgetTest, PlaybackCellSpeedAndHiddenTitle)
{
    CPlaybackWidget cell(nullptr, 2);
    cell.show();
    EXPECT_TRUE(cell.TitleBar()->isHidden());
    EXPECT_EQ(QStringLiteral("1X"), cell.GetSpeedText());
    // The code is the speed times 1024: 128 / 1024 is 1/8 and 4096 / 1024 is 4. Code 0 also means
    // normal speed, and codes outside the table, negative ones included, give an empty text.
    const struct {
        int code;
        const char* text;
    } cases[] = {{128, "1/8X"}, {256, "1/4X"}, {512, "1/2X"}, {1024, "1X"}, {0, "1X"},
                 {2048, "2X"},  {4096, "4X"},  {8192, "8X"},  {3, ""},      {-1024, ""}};
    for (const auto& c : cases) {
        Message(cell, MSG_SPEED, c.code);
        EXPECT_EQ(QString::fromUtf8(c.text), cell.GetSpeedText()) << c.code;
    }
    // The title is stored although the title bar of this cell is hidden.
    Message(cell, MSG_TITLE, 0, QStringLiteral("T"));
    EXPECT_EQ(QStringLiteral("T"), cell.LabelText());
    Message(cell, MSG_SPEED, 2048);
    emit cell.sig_resetWnd();
    // A reset leaves the speed text empty, unlike a new cell, which starts at 1X.
    EXPECT_EQ(QString(), cell.GetSpeedText());
    EXPECT_TRUE(cell.TitleBar()->isHidden());
    EXPECT_EQ(QSize(14, 10), cell.ConfigButton()->iconSize());
}

TEST(VideoWidgetTest, MessageGoesToTheSurfaceAndResetClearsIt)
{
    CAlarmWidget cell(nullptr, 1);
    // With parameter 1 a press on the surface sends a PTZ command, so the check at the end shows
    // that a reset leaves this mode.
    cell.SetFunctionParam(1);
    Message(cell, MSG_MESSAGE, 0, QStringLiteral("No video"));
    EXPECT_EQ(QStringLiteral("No video"), cell.GetSurface()->Message());
    emit cell.sig_resetWnd();
    EXPECT_EQ(QString(), cell.GetSurface()->Message());
    EXPECT_FALSE(cell.VideoArea()->IsPtzMode());
}

TEST(VideoWidgetTest, AlarmStopButton)
{
    CAlarmWidget cell(nullptr, 4);
    EXPECT_EQ(QSize(18, 18), cell.StopButton()->maximumSize());
    EXPECT_EQ(Qt::TabFocus, cell.StopButton()->focusPolicy());
    // The stop button is not checkable, so its group holds four pictures and not eight.
    EXPECT_EQ(4, cell.StopButton()->pictures().size());
}

// A title-bar button makes the cell active, then reports its button for the cell.
TEST(VideoWidgetTest, TitleButtonsReportToTheGrid)
{
    CAlarmWidget alarm(nullptr, 4);
    CPlaybackWidget playback(nullptr, 6);
    const struct {
        CVideoWidget* cell;
        QToolButton* button;
        QStringList calls;
    } cases[] = {
        {&alarm, alarm.StopButton(), {"active 4", "button 4 0"}},
        {&playback, playback.ConfigButton(), {"active 6", "button 6 9"}},
    };
    for (const auto& c : cases) {
        // A new grid for each case starts with an empty record, and Qt drops the connections when
        // the grid goes out of scope before the cell.
        FakeGrid grid;
        ConnectCellToGrid(c.cell, &grid);
        c.button->click();
        EXPECT_EQ(c.calls, grid.calls);
    }
}

TEST(VideoWidgetTest, ReportsReachTheGrid)
{
    CMonitorWidget cell(nullptr, 3);
    FakeGrid grid;
    ConnectCellToGrid(&cell, &grid);
    // These lists collect the grid's own signals. FakeGrid never emits them itself, so an entry
    // means that the cell's signal was passed on.
    QList<QList<int>> ptz;
    QList<QPoint> regionEnds;
    QObject::connect(&grid, &FakeGrid::sig_SendPtzCommand, [&](int i, int c, int t) { ptz.append({i, c, t}); });
    QObject::connect(&grid, &FakeGrid::sig_SelectRegion, [&](int, QPoint, QPoint e) { regionEnds.append(e); });
    QObject::connect(&grid, &FakeGrid::sig_RectanglePoint, [&](int, QPoint, QPoint e) { regionEnds.append(e); });
    FakeMouseClock clock;
    // With this clock time stands still and timers are only recorded, so no tick can add a command
    // or turn a press into something else.
    cell.VideoArea()->SetClock(&clock);
    cell.resize(300, 200);
    cell.show();
    QMyLabel* surface = cell.GetSurface();

    SendMouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    SendMouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    SendMouse(surface, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    SendMouse(surface, QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 5});
    emit surface->sig_sendClose();
    // The record is in order of arrival: the cell becomes active before the right click is
    // reported, and closing the surface arrives as button 0, the number the alarm stop button also
    // uses.
    EXPECT_EQ((QStringList{"active 3", "active 3", "right 3", "double 3 0", "button 3 0"}), grid.calls);

    cell.SetFunctionParam(1);
    SendMouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    // A single press gives exactly one command, for cell 3 with command 0 and type 0.
    EXPECT_EQ((QList<QList<int>>{{3, 0, 0}}), ptz);

    cell.SetFunctionParam(2);
    SendMouse(surface, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    SendMouse(surface, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    // Pressing and releasing at one point selects no area: the end points reported are (-1, -1)
    // and then (0, 0).
    EXPECT_EQ((QList<QPoint>{{-1, -1}, {0, 0}}), regionEnds);

    cell.slot_RectanglePoint({1, 2}, {3, 4});
    EXPECT_EQ((QList<QPoint>{{-1, -1}, {0, 0}, {3, 4}}), regionEnds);
    // The clock is declared after the cell and is destroyed before it, so the cell must let go of
    // the pointer first.
    cell.VideoArea()->SetClock(nullptr);
}

TEST(VideoWidgetTest, ActiveStateReachesTheFrame)
{
    CMonitorWidget cell(nullptr, 0);
    // The cell keeps the active state and hands it on to its video area, so both are checked.
    cell.setActive(true);
    EXPECT_TRUE(cell.IsActive());
    EXPECT_TRUE(cell.VideoArea()->IsActiveFrame());
    cell.setActive(false);
    EXPECT_FALSE(cell.VideoArea()->IsActiveFrame());
}

}  // namespace
