// The canvas's grid rules and the resize handles' rules, without widgets.
#include "app/tvwall/GridRules.h"
#include "app/tvwall/ResizeRules.h"

#include <gtest/gtest.h>

namespace {

using namespace tvwall;

// Cells are 20 pixels wide. The press and release points are set a few pixels inside their cells,
// so the band has to be snapped to the grid and cannot just echo the mouse points. The cell
// rectangle is handed back only when a pointer is given.
QRect Drag(QPoint fromCell, QPoint toCell, QRect* cells = nullptr)
{
    RubberBand band = StartRubberBand(fromCell * 20 + QPoint(5, 5));
    band = StretchRubberBand(band, toCell * 20 + QPoint(7, 3));
    if (cells != nullptr)
        *cells = band.cells;
    return band.pixels;
}

TEST(GridRulesTest, DraggedBandsAndTheMinimumSize)
{
    struct Row {
        QPoint from, to;
        bool accepted;
        QRect pixels;
    };
    // Both grid lines belong to the band, so three cells make 3 * 20 + 1 = 61 pixels. The third
    // row is refused for its two-cell width even though it is five cells high: each direction must
    // reach the minimum.
    const Row rows[] = {
        {{0, 0}, {3, 3}, true, QRect(0, 0, 61, 61)},
        {{2, 1}, {5, 4}, true, QRect(40, 20, 61, 61)},
        {{0, 0}, {2, 5}, false, QRect(0, 0, 41, 101)},
        {{5, 5}, {1, 1}, false, QRect()},  // up and to the left
    };
    for (const Row& row : rows) {
        QRect cells;
        const QRect pixels = Drag(row.from, row.to, &cells);
        EXPECT_EQ(IsLargeEnough(cells), row.accepted) << row.from.x() << "," << row.to.x();
        // A default QRect marks a row whose pixels are not checked, only its refusal.
        if (row.pixels.isValid()) {
            EXPECT_EQ(pixels, row.pixels);
        }
    }
}

TEST(GridRulesTest, MonitorsShareOnePixelLineButDoNotOverlap)
{
    // This band covers pixels 0 to 60. A neighbour starting at 60 shares that line without
    // conflict, while one starting at 40 overlaps it from 40 to 60.
    const QRect first = Drag({0, 0}, {3, 3});
    struct Row {
        QRect candidate;
        bool conflict;
    };
    const Row rows[] = {
        {Drag({3, 0}, {6, 3}), false},  // shares x = 60
        {Drag({2, 0}, {5, 3}), true},
        {Drag({0, 3}, {3, 6}), false},  // shares y = 60
        {Drag({4, 4}, {8, 8}), false},
        {Drag({1, 1}, {2, 2}), true},   // inside
        {QRect(60, 60, 10, 10), false}, // one corner pixel
    };
    for (const Row& row : rows)
        EXPECT_EQ(Conflicts(first, row.candidate), row.conflict) << row.candidate.x() << "," << row.candidate.y();
    // The first monitor in the list is far away, so the search has to go on to the second. An
    // empty list conflicts with nothing.
    EXPECT_TRUE(ConflictsWithAny({QRect(200, 200, 10, 10), first}, Drag({2, 0}, {5, 3})));
    EXPECT_FALSE(ConflictsWithAny({}, first));
}

TEST(GridRulesTest, MovesSnapThePositionResizesSnapEverything)
{
    EXPECT_EQ(SnapMove(QRect(47, 33, 61, 61)), QRect(40, 20, 61, 61));
    // Snapping goes toward zero, not always to the left or up: -7 becomes 0 and -25 becomes -20.
    // The size is left as it was.
    EXPECT_EQ(SnapMove(QRect(-7, -25, 61, 61)), QRect(0, -20, 61, 61));
    EXPECT_EQ(SnapResize(QRect(0, 0, 95, 70)), QRect(0, 0, 80, 60));
    // A resize also rounds the size down to the grid, so a width of 19 becomes 0. The result of
    // snapping alone may be empty.
    EXPECT_EQ(SnapResize(QRect(41, 59, 19, 20)), QRect(40, 40, 0, 20));
}

TEST(ResizeRulesTest, HandlesPassOnOnlyTheirDirection)
{
    struct Row {
        int position;
        QSize masked;
        Qt::CursorShape cursor;
    };
    const QSize delta(37, 11);
    // Only the right and bottom edges can be dragged. The top right handle passes on just the
    // width and the bottom left just the height; a handle that passes nothing keeps the arrow
    // cursor.
    const Row rows[] = {
        {HandleTopLeft, {0, 0}, Qt::ArrowCursor},       {HandleTop, {0, 0}, Qt::ArrowCursor},
        {HandleTopRight, {37, 0}, Qt::SizeHorCursor},   {HandleRight, {37, 0}, Qt::SizeHorCursor},
        {HandleBottomRight, {37, 11}, Qt::SizeFDiagCursor}, {HandleBottom, {0, 11}, Qt::SizeVerCursor},
        {HandleBottomLeft, {0, 11}, Qt::SizeVerCursor}, {HandleLeft, {0, 0}, Qt::ArrowCursor},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MaskDelta(row.position, delta), row.masked) << row.position;
        EXPECT_EQ(HandleCursor(row.position), row.cursor) << row.position;
    }
}

TEST(ResizeRulesTest, HandlesSitOnTheFramesEdges)
{
    const QRect g(0, 0, 100, 60);
    // The points run clockwise from the top left, each being the edge point minus 5. The far edges
    // use the full width and height: 100 - 5 = 95 and 60 - 5 = 55, with the middle of the top edge
    // at 50 - 5 = 45.
    const QPoint expected[] = {{-5, -5}, {45, -5}, {95, -5}, {95, 25}, {95, 55}, {45, 55}, {-5, 55}, {-5, 25}};
    for (int p = 0; p < HandleCount; ++p)
        EXPECT_EQ(HandleOrigin(p, g), expected[p]) << p;
}

TEST(ResizeRulesTest, DraggedSizeIsBoundedByHintMinimumAndMaximum)
{
    const QSize press(100, 100);
    // After the pressed size and the mouse movement come the size hint, the minimum and the
    // maximum. In the second case 100 - 90 = 10 is raised to the hint of 30. In the third the hint
    // is -1 and does not count, so the minimum of 50 by 20 applies. In the last 5100 is cut to
    // 120.
    EXPECT_EQ(DraggedSize(press, {37, 0}, {30, 30}, {0, 0}, {1000, 1000}), QSize(137, 100));
    EXPECT_EQ(DraggedSize(press, {-90, 0}, {30, 30}, {0, 0}, {1000, 1000}), QSize(30, 100));
    EXPECT_EQ(DraggedSize(press, {-90, -90}, {-1, -1}, {50, 20}, {1000, 1000}), QSize(50, 20));
    EXPECT_EQ(DraggedSize(press, {5000, 0}, {30, 30}, {0, 0}, {120, 1000}), QSize(120, 100));
}

}  // namespace
