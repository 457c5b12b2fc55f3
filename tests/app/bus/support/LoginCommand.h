#pragma once
// A command of the GUI for the login module (codes 202-206), as the device pages fill it.
#include "app/core/records/BusRecords.h"

#include <cstring>

namespace bustest {

inline MODULE_MSG LoginCommand(int code, int kind, int deviceId, int param5 = 0, int subType = 0)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    msg.Kind = kind;
    msg.Seq = 100;
    msg.SrcModule = MODULE_GUI;
    msg.DstModule = MODULE_LOGIN;
    msg.DeviceID = deviceId;
    msg.Param5 = param5;
    msg.SubType = subType;
    return msg;
}

}  // namespace bustest
