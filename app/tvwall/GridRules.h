#pragma once
// The monitor canvas's rules on its 20-pixel grid, apart from the widgets: dragging out a
// rectangle, the minimum size, the overlap rule and snapping of moves and resizes.
#include <QList>
#include <QPoint>
#include <QRect>

namespace tvwall {

// The rectangle being dragged out, in pixels and in cells; edges are inclusive.
struct RubberBand {
    QRect pixels;
    QRect cells;
};

// The cell of a pixel position (integer division, truncating towards zero).
QPoint CellOf(const QPoint& pixel);
// A press starts a band of one cell.
RubberBand StartRubberBand(const QPoint& press);
// A move puts the band's right and bottom edges on the cell under the cursor.
RubberBand StretchRubberBand(RubberBand band, const QPoint& cursor);
// A drawn monitor must span at least 4 x 4 cells; drags up or to the left never do.
bool IsLargeEnough(const QRect& cells);
// Two monitors may share a border line of one pixel but not overlap.
bool Conflicts(const QRect& placed, const QRect& candidate);
bool ConflictsWithAny(const QList<QRect>& placed, const QRect& candidate);
// A moved monitor snaps its position to the grid, keeping its size.
QRect SnapMove(const QRect& requested);
// A resized monitor snaps position and size down to the grid.
QRect SnapResize(const QRect& resized);

}  // namespace tvwall
