#pragma once
// Where the grid puts its toolbar and its cells: plain functions of the grid's size and skin.
#include <QRect>

namespace mosaro {

// The rectangle of cell `index` when `shownCount` cells divide `area`: an even S by S grid, or
// one of the uneven patterns for 6, 7, 8, 10, 13, 19 and 20. One-pixel gaps at the left and top
// of every cell; the left edge counts from the grid's own left, the top from the area's top.
QRect CalcPageRect(int shownCount, int index, const QRect& area);

struct GridAreas {
    QRect cells;
    QRect toolbar;  // empty for a grid without one
};

// The live grid: the toolbar is `barHeight` high, above the cells for bar place 0, else below;
// `toolbarHeight` is the toolbar's height before this layout.
GridAreas LiveGridAreas(int width, int height, int barPlace, int barHeight, int toolbarHeight);
// The playback grid: the toolbar keeps its own height at the bottom; a maximised cell starts at (1, 1).
GridAreas PlaybackGridAreas(int width, int height, int toolbarHeight, bool maximised);

}  // namespace mosaro
