/*
 * Computes where size handles sit and how a drag on one becomes a new size, without keeping any
 * state. MaskDelta strips a drag down to the directions its handle may change, and DraggedSize
 * puts the result within limits. HandleCursor uses the same two predicates as MaskDelta, so the
 * cursor matches the effect.
 */
#include "app/tvwall/ResizeRules.h"

#include "app/tvwall/TvWallConstants.h"

namespace tvwall {

namespace {

constexpr int kHalf = kHandleSize / 2;

bool ChangesWidth(int position)
{
    return position == HandleTopRight || position == HandleRight || position == HandleBottomRight;
}

bool ChangesHeight(int position)
{
    return position == HandleBottomRight || position == HandleBottom || position == HandleBottomLeft;
}

}  // namespace

QPoint HandleOrigin(int position, const QRect& g)
{
    // Half a handle is subtracted to centre it on its corner or edge. With 10-pixel handles and a
    // frame at (10, 10) of 200 x 100, the bottom-right handle starts at (205, 105).
    const int left = g.x() - kHalf;
    const int centreX = g.x() + g.width() / 2 - kHalf;
    const int right = g.x() + g.width() - kHalf;
    const int top = g.y() - kHalf;
    const int centreY = g.y() + g.height() / 2 - kHalf;
    const int bottom = g.y() + g.height() - kHalf;
    switch (position) {
    case HandleTopLeft: return {left, top};
    case HandleTop: return {centreX, top};
    case HandleTopRight: return {right, top};
    case HandleRight: return {right, centreY};
    case HandleBottomRight: return {right, bottom};
    case HandleBottom: return {centreX, bottom};
    case HandleBottomLeft: return {left, bottom};
    // HandleLeft and values outside the enum end up here.
    default: return {left, centreY};
    }
}

Qt::CursorShape HandleCursor(int position)
{
    // Tested first because this corner also passes both checks below.
    if (position == HandleBottomRight)
        return Qt::SizeFDiagCursor;
    if (ChangesWidth(position))
        return Qt::SizeHorCursor;
    if (ChangesHeight(position))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QSize MaskDelta(int position, const QSize& delta)
{
    return QSize(ChangesWidth(position) ? delta.width() : 0, ChangesHeight(position) ? delta.height() : 0);
}

QSize DraggedSize(const QSize& pressSize, const QSize& delta, const QSize& minimumHint, const QSize& minimum,
                  const QSize& maximum)
{
    QSize size = pressSize + delta;
    size = size.expandedTo(minimumHint).expandedTo(minimum);
    // The maximum is applied last, so it wins over a larger minimum.
    return size.boundedTo(maximum);
}

}  // namespace tvwall
