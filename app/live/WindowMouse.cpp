/*
 * Turns mouse input on live windows into plain answers, a PTZ code, a zoom flag or a permission,
 * without keeping any state.
 */
#include "app/live/WindowMouse.h"

#include "app/core/records/ProtocolIds.h"
#include "app/live/LiveConstants.h"

namespace live {

int PtzCodeForMouse(int gridCommand)
{
    // Up, down, left, right, left-up, left-down, right-up, right-down, zoom in, zoom out.
    static constexpr int kCodes[] = {0, 1, 2, 3, 32, 34, 33, 35, 4, 5};
    // Directions count from 1 and the table from 0: direction 7, right-up, reads index 6 and gives
    // 33.
    if (gridCommand < 1 || gridCommand > static_cast<int>(sizeof kCodes / sizeof kCodes[0]))
        return kNoPtzCode;
    return kCodes[gridCommand - 1];
}

int ZoomParam(const QPoint& start, const QPoint& end)
{
    const int endX = end.x() < 0 ? 0 : end.x();
    // Dragging from x 50 to x -20 makes the end 0, and 50 > 0 shows the whole picture.
    if (start.x() > endX)
        return 0;
    if (start.isNull() && end.isNull())
        return 0;
    return 1;
}

namespace {

bool SideMovable(const EXCHANGE_SIDE& side)
{
    if (side.openMode > kOpenByUser)
        return false;
    // An empty window has no device to ask, so it can take part.
    if (!side.deviceKnown)
        return true;
    return side.protocol != protocol::kHik && side.protocol != protocol::kGt && side.channelOpened;
}

}  // namespace

bool ExchangeAllowed(const EXCHANGE_SIDE& source, const EXCHANGE_SIDE& destination)
{
    if (!source.live && !destination.live)
        return false;
    return SideMovable(source) && SideMovable(destination);
}

}  // namespace live
