/*
 * Builds whole grids and checks where the cells land after count changes, resizes, double clicks
 * and drags. A grid splits its client size into a toolbar strip and a cell area, then places the
 * shown cells in that area; alarm grids have no strip, so their numbers are the plainest.
 * Maximising is a state on top of the count: it survives a resize and ends with a second double
 * click or a new count. Toolbar place and height come from the CUiStyleConfig singleton, which
 * therefore has to be set up before a grid is built.
 */
#include "Mosaro/include/Mosaro.h"

#include "Mosaro/MonitorToolBar.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/PlaybackToolBar.h"
#include "Mosaro/SubWidget.h"
#include "Mosaro/UiStyleConfig.h"
#include "support/GridCells.h"
#include "support/MosaroTestTree.h"
#include "support/MouseEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QCursor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using coretest::TempTree;
using mosarotest::Cell;
using mosarotest::Ints;
using mosarotest::ShownCells;

// A grid of `count` cells of a kind, shown at `size` with `shown` windows.
std::unique_ptr<CMosaro> ShownGrid(_WND_TYPE type, int count, QSize size, int shown)
{
    // Held by pointer because a QWidget can be neither copied nor moved. The count is set last, so
    // the division is made at the final size, and it also makes cell 0 active.
    auto grid = std::make_unique<CMosaro>(nullptr, type, count);
    grid->resize(size);
    grid->show();
    grid->SetShowWndNo(shown);
    return grid;
}

// Emits the video area's own signal in place of mouse events. The second argument 0 is the plain
// double click; 1 stands for region mode, which the grid reports without maximising.
void DoubleClick(CMosaro& grid, int index)
{
    emit Cell(grid, index)->VideoArea()->DoubleClickVideoWidget(index, 0);
}

TEST(MosaroLayoutTest, AlarmGridNineCells)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 9, QSize(900, 600), 9);
    CMosaro& grid = *owner;
    EXPECT_EQ(QRect(1, 1, 299, 199), Cell(grid, 0)->geometry());
    // 900 / 3 = 300 and 600 / 3 = 200. Cell 4 is column 1, row 1, so it starts at 301, 201 and is
    // one pixel smaller than its unit each way.
    EXPECT_EQ(QRect(301, 201, 299, 199), Cell(grid, 4)->geometry());
    EXPECT_EQ(QRect(601, 401, 299, 199), Cell(grid, 8)->geometry());
}

TEST(MosaroLayoutTest, SixOfASquareArea)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 9, QSize(600, 600), 6);
    CMosaro& grid = *owner;
    // Six windows use a 3 by 3 grid with a unit of 200. Cell 0 takes two by two units, 400 - 1 =
    // 399; the others take one unit each.
    EXPECT_EQ(QRect(1, 1, 399, 399), Cell(grid, 0)->geometry());
    EXPECT_EQ(QRect(401, 1, 199, 199), Cell(grid, 1)->geometry());
    EXPECT_EQ((QList<int>{0, 1, 2, 3, 4, 5}), ShownCells(grid));
}

TEST(MosaroLayoutTest, CountsBeyondTheCellsOrNegativeAreIgnored)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 9, QSize(900, 600), 9);
    CMosaro& grid = *owner;
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    grid.SetShowWndNo(16);
    grid.SetShowWndNo(-4);
    EXPECT_EQ(9, ShownCells(grid).size());
    EXPECT_EQ(QRect(301, 201, 299, 199), Cell(grid, 4)->geometry());
    EXPECT_EQ(0, active.count());
    // Zero is a valid count, unlike the two above: it hides every cell but leaves the active index
    // alone.
    grid.SetShowWndNo(0);
    EXPECT_TRUE(ShownCells(grid).isEmpty());
    EXPECT_EQ(0, grid.GetCurrentWnd());
}

TEST(MosaroLayoutTest, FewerWindowsMoveTheActiveCell)
{
    const auto owner = ShownGrid(WND_TYPE_LIVE, 16, QSize(800, 600), 16);
    CMosaro& grid = *owner;
    grid.SetActiveWnd(10);
    QSignalSpy active(&grid, &CMosaro::sig_activeWnd);
    // Cell 10 is no longer among the first four, so cell 0 takes over, with one signal.
    grid.SetShowWndNo(4);
    EXPECT_EQ((QList<int>{0, 1, 2, 3}), ShownCells(grid));
    EXPECT_EQ((QList<int>{0}), Ints(active));
    grid.SetActiveWnd(2);
    grid.SetShowWndNo(9);  // the active cell is still shown
    EXPECT_EQ(2, grid.GetCurrentWnd());
}

TEST(MosaroLayoutTest, SingleWindowIgnoresDoubleClicks)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 4, QSize(400, 300), 1);
    CMosaro& grid = *owner;
    // A single window fills the area from 0, 0, without the one-pixel offset that divided cells
    // get.
    EXPECT_EQ(QRect(0, 0, 400, 300), Cell(grid, 0)->geometry());
    DoubleClick(grid, 0);
    EXPECT_EQ(QRect(0, 0, 400, 300), Cell(grid, 0)->geometry());
    EXPECT_EQ((QList<int>{0}), ShownCells(grid));
}

TEST(MosaroLayoutTest, DoubleClickMaximisesAndRestores)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 16, QSize(800, 800), 16);
    CMosaro& grid = *owner;
    // A resize lays out the active cell while maximised, so the cell under test is made active
    // first.
    grid.SetActiveWnd(5);
    DoubleClick(grid, 5);
    EXPECT_EQ((QList<int>{5}), ShownCells(grid));
    EXPECT_EQ(QRect(0, 0, 800, 800), Cell(grid, 5)->geometry());
    grid.resize(600, 600);  // a resize keeps the active cell maximised
    EXPECT_EQ(QRect(0, 0, 600, 600), Cell(grid, 5)->geometry());
    EXPECT_EQ((QList<int>{5}), ShownCells(grid));
    DoubleClick(grid, 5);
    EXPECT_EQ(16, ShownCells(grid).size());
    // Restoring uses the size reached in the meantime: 600 / 4 = 150, and cell 5 is column 1, row
    // 1.
    EXPECT_EQ(QRect(151, 151, 149, 149), Cell(grid, 5)->geometry());
}

TEST(MosaroLayoutTest, RegionModeDoubleClickIsReported)
{
    CMosaro grid(nullptr, WND_TYPE_ALARM, 4);
    grid.SetShowWndNo(4);
    QSignalSpy region(&grid, &CMosaro::sig_DbClickWnd);
    emit Cell(grid, 2)->VideoArea()->DoubleClickVideoWidget(2, 1);
    EXPECT_EQ((QList<int>{2}), Ints(region));
    EXPECT_EQ(4, ShownCells(grid).size());
}

TEST(MosaroLayoutTest, CountChangeLeavesMaximised)
{
    const auto owner = ShownGrid(WND_TYPE_ALARM, 16, QSize(800, 800), 16);
    CMosaro& grid = *owner;
    DoubleClick(grid, 0);
    grid.SetShowWndNo(4);
    EXPECT_EQ((QList<int>{0, 1, 2, 3}), ShownCells(grid));
    // The new count is laid out as a normal division: 800 / 2 = 400, and cell 3 is column 1, row
    // 1.
    EXPECT_EQ(QRect(401, 401, 399, 399), Cell(grid, 3)->geometry());
}

TEST(MosaroLayoutTest, LiveToolbarBelowWithTheFixtureSkin)
{
    CUiStyleConfig::ReleaseInstance();  // the fixture skin: bar place 1, bar height 30
    const auto owner = ShownGrid(WND_TYPE_LIVE, 4, QSize(800, 630), 4);
    CMosaro& grid = *owner;
    // The bar takes the bottom 30 of 630 pixels, which leaves 600 for two rows of 300.
    EXPECT_EQ(QRect(0, 600, 800, 30), grid.findChild<CMonitorToolBar*>()->geometry());
    EXPECT_EQ(QRect(1, 1, 399, 299), Cell(grid, 0)->geometry());
}

TEST(MosaroLayoutTest, LiveToolbarAbove)
{
    TempTree tree;
    // The file sets just the place, so the bar keeps its default height of 28.
    tree.Write(QStringLiteral("Resources/OEMStyle.conf"), "[Mosaro_MonitoBar]\nBarPlace=0\n");
    CUiStyleConfig::ReplaceInstance(tree.ProgramFolder());
    {
        // The scope ends the grid's life before the style is released below.
        CMosaro grid(nullptr, WND_TYPE_LIVE, 4);
        grid.resize(800, 628);
        grid.show();
        grid.SetShowWndNo(4);
        EXPECT_EQ(QRect(0, 0, 800, 28), grid.findChild<CMonitorToolBar*>()->geometry());
        EXPECT_EQ(QRect(1, 29, 399, 299), Cell(grid, 0)->geometry());
        // Rows count from below the bar: 28 + 300 + 1 = 329.
        EXPECT_EQ(QRect(401, 329, 399, 299), Cell(grid, 3)->geometry());
    }
    CUiStyleConfig::ReleaseInstance();
}

TEST(MosaroLayoutTest, PlaybackToolbarAndMaximisedCell)
{
    const auto owner = ShownGrid(WND_TYPE_PLAYBACK, 9, QSize(800, 725), 4);
    CMosaro& grid = *owner;
    const QRect bar = grid.findChild<CPlaybackToolBar*>()->geometry();
    // The playback bar is 125 high: 725 - 125 = 600.
    EXPECT_EQ(QRect(0, 600, 800, 125), bar);
    EXPECT_EQ(QRect(1, 1, 399, 299), Cell(grid, 0)->geometry());
    DoubleClick(grid, 0);
    EXPECT_EQ(QRect(0, 0, 800, 600), Cell(grid, 0)->geometry());
    grid.resize(800, 726);
    // After a resize the maximised playback cell starts at 1, 1 with the full area as its size,
    // 726 - 125 = 601 high; the double click itself placed it at 0, 0.
    EXPECT_EQ(QRect(1, 1, 800, 601), Cell(grid, 0)->geometry());
}

// Drag to swap: the pointer's global position decides the cell under it.
class MosaroDragTest : public ::testing::Test {
protected:
    MosaroDragTest()
    {
        CUiStyleConfig::ReleaseInstance();
        grid.resize(800, 630);
        grid.move(0, 0);
        grid.show();
        grid.SetShowWndNo(9);
    }

    // A global point inside the cell, halfway across but just a quarter of the way down. It is
    // computed from the current geometry, so it changes when the cell is laid out again.
    QPoint Centre(int index) const
    {
        CVideoWidget* cell = Cell(grid, index);
        return cell->mapToGlobal(QPoint(cell->width() / 2, cell->height() / 4));
    }

    // Press on one cell, move, release where the pointer ends.
    void Drag(int from, QPoint to)
    {
        CVideoWidget* source = Cell(grid, from);
        const QPoint local(5, 5);
        // The real cursor is moved before the matching event, because the drop looks at where the
        // pointer is. The events all go to the source cell with the same local point, so the
        // target can come from nothing but the global position.
        QCursor::setPos(Centre(from));
        mosarotest::SendMouseAt(source, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, Centre(from));
        QCursor::setPos(to);
        // Qt reports a move with no changed button but the left one held, and a release the other
        // way round.
        mosarotest::SendMouseAt(source, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, to);
        mosarotest::SendMouseAt(source, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, local, to);
    }

    CMosaro grid{nullptr, WND_TYPE_LIVE, 16};
};

TEST_F(MosaroDragTest, DropOnAnotherCellAsksForASwap)
{
    QSignalSpy swap(&grid, &CMosaro::sig_ChangeWnd);
    Drag(0, Centre(4));
    ASSERT_EQ(1, swap.count());
    // Source cell first, then the cell under the pointer.
    EXPECT_EQ(0, swap.at(0).at(0).toInt());
    EXPECT_EQ(4, swap.at(0).at(1).toInt());
    Drag(2, Centre(3));
    ASSERT_EQ(2, swap.count());
    EXPECT_EQ(2, swap.at(1).at(0).toInt());
    EXPECT_EQ(3, swap.at(1).at(1).toInt());
    // The drag must not leave its own cursor shape on the target.
    EXPECT_EQ(Qt::PointingHandCursor, Cell(grid, 3)->GetSurface()->cursor().shape());
}

TEST_F(MosaroDragTest, DropOnItselfOrOutsideDoesNothing)
{
    QSignalSpy swap(&grid, &CMosaro::sig_ChangeWnd);
    Drag(0, Centre(0) + QPoint(3, 3));
    // In an 630-high grid with a 30-high bar below, y = 615 falls in the strip from 600 to 629,
    // where there is no cell.
    Drag(0, grid.mapToGlobal(QPoint(5, 615)));  // over the toolbar
    EXPECT_EQ(0, swap.count());
}

TEST_F(MosaroDragTest, PtzModeCellCannotBeDragged)
{
    QSignalSpy swap(&grid, &CMosaro::sig_ChangeWnd);
    // The mode belongs to the source cell; going back to normal makes the same drag work again.
    grid.SetFunctionParam(1, MOUSE_MODE_PTZ);
    Drag(1, Centre(2));
    EXPECT_EQ(0, swap.count());
    grid.SetFunctionParam(1, MOUSE_MODE_NORMAL);
    Drag(1, Centre(2));
    EXPECT_EQ(1, swap.count());
}

TEST_F(MosaroDragTest, NoDragWhileMaximised)
{
    QSignalSpy swap(&grid, &CMosaro::sig_ChangeWnd);
    // Taken while cell 4 is still laid out, because maximising cell 0 hides it.
    const QPoint target = Centre(4);
    DoubleClick(grid, 0);
    Drag(0, target);
    EXPECT_EQ(0, swap.count());
}

}  // namespace
