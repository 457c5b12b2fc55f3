#pragma once
// What a table row's text looks like on the screen, wherever the row's columns begin: the row's
// columns move sideways when the row-number header widens (ten rows and more) or a scroll bar
// comes, while the text itself is drawn the same.
#include <QByteArray>

namespace soak {

// The pixels (32 bits each, as the X server gives them; `width` by `height`) from the first
// column that holds text ink (red or dark, not the light grid lines or row backgrounds), `columns`
// wide, row by row; columns past the picture's edge read as zero bytes. Empty when no column
// holds ink.
QByteArray RowSignature(const QByteArray& pixels, int width, int height, int columns);

}  // namespace soak
