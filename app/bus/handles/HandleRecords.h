#pragma once
// The records the handles post: always zeroed, then code, kind and the fields of the operation.
#include "app/core/records/BusRecords.h"

#include <cstring>

inline COMMAND_MSG NewCommand(int code, int kind, int devId = 0)
{
    COMMAND_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    msg.Kind = kind;
    msg.DeviceID = devId;
    return msg;
}
