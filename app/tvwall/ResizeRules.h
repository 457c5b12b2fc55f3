#pragma once
// Where a resizable frame's eight size handles sit and what dragging each of them changes. The
// frame's top-left corner never moves: the handles on its top and left edges are inert.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <Qt>

namespace tvwall {

enum HandlePosition : int {
    HandleTopLeft = 0,
    HandleTop,
    HandleTopRight,
    HandleRight,
    HandleBottomRight,
    HandleBottom,
    HandleBottomLeft,
    HandleLeft,
    HandleCount
};

// The top-left corner of a handle around the inner frame's geometry.
QPoint HandleOrigin(int position, const QRect& frame);
Qt::CursorShape HandleCursor(int position);
// The part of a drag that a handle passes on: width, height, both or nothing.
QSize MaskDelta(int position, const QSize& delta);
// The size a drag asks for: the press size plus the delta, at least the minimum size hint and the
// minimum size, at most the maximum size.
QSize DraggedSize(const QSize& pressSize, const QSize& delta, const QSize& minimumHint, const QSize& minimum,
                  const QSize& maximum);

}  // namespace tvwall
