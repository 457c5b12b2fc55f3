/*
 * Converts pixel positions to grid steps and tests monitor rectangles against the canvas rules. A
 * press gives a one-cell band and a move stretches it through CellOf; IsLargeEnough reads the size
 * in cells, while Conflicts compares rectangles edge by edge. Nothing is stored here, so the
 * caller keeps the band between mouse events.
 */
#include "app/tvwall/GridRules.h"

#include "app/tvwall/TvWallConstants.h"

namespace tvwall {

namespace {

int Snap(int v) { return v / kGridStep * kGridStep; }

}  // namespace

QPoint CellOf(const QPoint& pixel) { return QPoint(pixel.x() / kGridStep, pixel.y() / kGridStep); }

RubberBand StartRubberBand(const QPoint& press)
{
    const QPoint cell = CellOf(press);
    return {QRect(cell.x() * kGridStep, cell.y() * kGridStep, kGridStep, kGridStep), QRect(cell.x(), cell.y(), 1, 1)};
}

RubberBand StretchRubberBand(RubberBand band, const QPoint& cursor)
{
    const QPoint cell = CellOf(cursor);
    // Right and bottom are inclusive: a band from column 2 to column 5 covers pixels 40 to 100, so
    // it is 61 wide and 4 cells wide.
    band.pixels.setRight(cell.x() * kGridStep);
    band.pixels.setBottom(cell.y() * kGridStep);
    band.cells.setRight(cell.x());
    band.cells.setBottom(cell.y());
    return band;
}

bool IsLargeEnough(const QRect& cells) { return cells.width() >= kMinMonitorCells && cells.height() >= kMinMonitorCells; }

bool Conflicts(const QRect& placed, const QRect& candidate)
{
    const QRect common = placed.normalized() & candidate.normalized();
    // Spans 0 to 60 and 60 to 120 have a common part of width 1, which is the permitted shared
    // border.
    return !common.isEmpty() && common.width() != 1 && common.height() != 1;
}

bool ConflictsWithAny(const QList<QRect>& placed, const QRect& candidate)
{
    for (const QRect& r : placed) {
        if (Conflicts(r, candidate))
            return true;
    }
    return false;
}

QRect SnapMove(const QRect& requested)
{
    return QRect(Snap(requested.left()), Snap(requested.top()), requested.width(), requested.height());
}

QRect SnapResize(const QRect& resized)
{
    return QRect(Snap(resized.left()), Snap(resized.top()), Snap(resized.width()), Snap(resized.height()));
}

}  // namespace tvwall
