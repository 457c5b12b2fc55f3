#pragma once
// The cells and toolbars of a grid, found among its children.
#include "Mosaro/VideoWidget.h"
#include "Mosaro/include/Mosaro.h"

#include <QList>

namespace mosarotest {

inline CVideoWidget* Cell(const CMosaro& grid, int index)
{
    for (CVideoWidget* cell : grid.findChildren<CVideoWidget*>()) {
        if (cell->Index() == index)
            return cell;
    }
    return nullptr;
}

// Indexes of the cells not hidden, in index order.
inline QList<int> ShownCells(const CMosaro& grid)
{
    QList<int> shown;
    for (int i = 0; Cell(grid, i); ++i) {
        if (!Cell(grid, i)->isHidden())
            shown << i;
    }
    return shown;
}

inline QList<int> Ints(const QList<QList<QVariant>>& calls, int argument = 0)
{
    QList<int> values;
    for (const QList<QVariant>& call : calls)
        values << call.at(argument).toInt();
    return values;
}

}  // namespace mosarotest
