#pragma once
// Where the live page's grid of video windows lies in the main window, and its cells.
#include <QRect>

namespace e2e {

// The grid of the display: right of the panel, above the grid's toolbar.
inline const QRect kLiveGridArea(222, 64, 784, 566);

// A whole cell of the grid of `columns` x `columns`.
inline QRect TileCell(const QRect& main, int window, int columns = 2)
{
    const QRect grid = kLiveGridArea.translated(main.topLeft());
    const int w = grid.width() / columns;
    const int h = grid.height() / columns;
    return QRect(grid.left() + (window % columns) * w, grid.top() + (window / columns) * h, w, h);
}

// The middle of a cell, inside its border, title and message lines.
inline QRect TileCore(const QRect& main, int window, int columns = 2)
{
    const QRect cell = TileCell(main, window, columns);
    return QRect(cell.left() + cell.width() / 4, cell.top() + cell.height() / 4, cell.width() / 2, cell.height() / 2);
}

}  // namespace e2e
