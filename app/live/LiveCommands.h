#pragma once
// Bus records the display builds itself from a window record.
#include "app/core/records/BusRecords.h"

#include <QPoint>

class CPlayWndInfo;

namespace live {

// The reconnect's open request (code 160, a notification): channel, stream type, open mode, the
// surface's table key and 32-bit native window, device and window number, from the record.
COMMAND_MSG ReconnectOpenRecord(const CPlayWndInfo& record);

// The selection rectangle (169) or the region zoom (170, `zoom` 1 to zoom, 0 for the whole
// picture) of a live window, a notification: the start point in the first text block and the
// end point in the second, each as two 32-bit integers x and y.
COMMAND_MSG RegionRecord(int code, const CPlayWndInfo& record, const QPoint& start, const QPoint& end, int zoom);

// The request to exchange the video of two windows (156): devices, channels, the surfaces'
// table keys and the window numbers of both.
COMMAND_MSG ExchangeRecord(const CPlayWndInfo& source, const CPlayWndInfo& destination);

}  // namespace live
