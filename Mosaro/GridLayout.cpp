/*
 * Computes the places of toolbar and cells without touching a widget. UnitOf turns a cell count
 * and an index into column, row and span on a square of `side` units, and CalcPageRect scales that
 * to pixels. The two GridAreas functions split a grid into a toolbar and a cell area, the latter
 * in the form CalcPageRect takes.
 */
#include "Mosaro/GridLayout.h"

#include <cmath>

namespace mosaro {

namespace {

struct Unit {
    int column;
    int row;
    int span;
};

// Column, row and span of the cells of an uneven pattern; the cells after the listed ones run
// on row by row from `nextUnit`, one unit each.
struct Pattern {
    int count;
    int side;
    Unit listed[15];
    int listedCount;
    int nextUnit;  // unit number (row * side + column) of the first unlisted cell, minus its index
};

const Pattern kPatterns[] = {
    {6, 3, {{0, 0, 2}, {2, 0, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}}, 6, 0},
    {7, 4, {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 1}, {3, 2, 1}, {2, 3, 1}, {3, 3, 1}}, 7, 0},
    {8, 4, {{0, 0, 3}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 3, 1}}, 8, 0},
    {10, 4, {{0, 0, 2}, {2, 0, 2}}, 2, 6},
    {13, 4, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {0, 1, 1}, {1, 1, 2}, {3, 1, 1}, {0, 2, 1}}, 8, 3},
    {20, 6, {{0, 0, 3}, {3, 0, 3}}, 2, 16},
};

Unit UnitOf(int shownCount, int index, int& side)
{
    // Fifteen cells of 2 by 2 units leave one such place free, which four single units share:
    // index 14 lies at (4, 6), index 15 at (6, 6).
    if (shownCount == 19) {
        side = 8;
        if (index < 15)
            return {(index % 4) * 2, (index / 4) * 2, 2};
        const Unit small[] = {{6, 6, 1}, {7, 6, 1}, {6, 7, 1}, {7, 7, 1}};
        return small[(index - 15) % 4];
    }
    for (const Pattern& p : kPatterns) {
        if (p.count != shownCount)
            continue;
        side = p.side;
        if (index < p.listedCount)
            return p.listed[index];
        // For 10 cells, index 2 gives unit 2 + 6 = 8, so column 0, row 2, right under the two
        // double cells.
        const int unit = index + p.nextUnit;
        return {unit % side, unit / side, 1};
    }
    side = int(std::sqrt(double(shownCount)));
    // A count of 0 would otherwise divide by zero below.
    if (side <= 0)
        side = 1;
    return {index % side, index / side, 1};
}

}  // namespace

QRect CalcPageRect(int shownCount, int index, const QRect& area)
{
    int side = 1;
    const Unit u = UnitOf(shownCount, index, side);
    // Four cells in a 400 by 300 area with top 28 put index 3 at (201, 179), 199 by 149. Division
    // drops remainders: a width of 401 leaves one pixel over at the right.
    const int w = area.width() / side;
    const int h = area.height() / side;
    return QRect(w * u.column + 1, area.top() + h * u.row + 1, w * u.span - 1, h * u.span - 1);
}

GridAreas LiveGridAreas(int width, int height, int barPlace, int barHeight, int toolbarHeight)
{
    GridAreas areas;
    if (barPlace == 0) {
        areas.toolbar = QRect(0, 0, width, barHeight);
        areas.cells = QRect(0, barHeight, width, height - toolbarHeight);
    } else {
        areas.toolbar = QRect(0, height - barHeight, width, barHeight);
        areas.cells = QRect(0, 0, width, height - toolbarHeight);
    }
    return areas;
}

GridAreas PlaybackGridAreas(int width, int height, int toolbarHeight, bool maximised)
{
    GridAreas areas;
    areas.toolbar = QRect(0, height - toolbarHeight, width, toolbarHeight);
    areas.cells = maximised ? QRect(1, 1, width, height - toolbarHeight) : QRect(0, 0, width, height - toolbarHeight);
    return areas;
}

}  // namespace mosaro
