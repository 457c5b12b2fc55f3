#pragma once
// Bus records the display builds itself from a window record.
#include "app/bus/BusRecords.h"

class CPlayWndInfo;

namespace live {

// The reconnect's open request (code 160, a notification): channel, stream type, open mode, the
// surface's table key and 32-bit native window, device and window number, from the record.
COMMAND_MSG ReconnectOpenRecord(const CPlayWndInfo& record);

}  // namespace live
