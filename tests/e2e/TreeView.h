#pragma once
// Where a tree view stands on a screenshot, found from its white viewport rather than from fixed
// places, so that panels and headers above a tree may change height without moving the clicks.
#include "tests/e2e/E2eRun.h"

#include <QImage>
#include <QRect>

#include <vector>

namespace e2e {

// The longest run of `colour` on screen column `x` between `top` and `bottom`; bottom < top when
// there is none. On a column of a tree that no name reaches, and before any row is selected, the
// run of the view's base colour is the tree's viewport.
inline Band LongestRun(const QImage& shot, int x, int top, int bottom, QRgb colour)
{
    Band best{0, -1};
    int runTop = -1;
    for (int y = top; y <= bottom; ++y) {
        if (shot.pixel(x, y) != colour) {
            runTop = -1;
            continue;
        }
        if (runTop < 0)
            runTop = y;
        if (y - runTop > best.bottom - best.top)
            best = {runTop, y};
    }
    return best;
}

// The rows of a tree inside its viewport `viewport` (a Band of screen lines) that hold ink between
// the screen columns `left` and `right`: one Band a row, top to bottom.
inline std::vector<Band> TreeRows(const QImage& shot, const Band& viewport, int left, int right)
{
    if (viewport.bottom < viewport.top)
        return {};
    return InkBands(shot, QRect(QPoint(left, viewport.top), QPoint(right, viewport.bottom)));
}

inline int Middle(const Band& band)
{
    return (band.top + band.bottom) / 2;
}

}  // namespace e2e
