#pragma once
// What the mouse does on live windows: the grid's PTZ directions as PTZ codes, whether a region
// zooms or shows the whole picture again, and whether a drag may exchange two windows.
#include <QPoint>

namespace live {

// The PTZ code of the grid's direction number (1 up ... 10 zoom out); 255 for any other.
int PtzCodeForMouse(int gridCommand);

// 1 to zoom to the region from `start` to `end`, 0 to show the whole picture again: a region
// drawn right to left (a negative end.x counts as 0) or both points at the origin.
int ZoomParam(const QPoint& start, const QPoint& end);

// One side of a drag between windows.
struct EXCHANGE_SIDE {
    bool live = false;
    int openMode = 0;
    bool deviceKnown = false;  // the window's device is in the data center
    int protocol = 0;
    bool channelOpened = false;
};

// A drag exchanges only windows the operator opened (or empty ones), one of them live, of
// devices that can move their video, whose channels are open.
bool ExchangeAllowed(const EXCHANGE_SIDE& source, const EXCHANGE_SIDE& destination);

}  // namespace live
