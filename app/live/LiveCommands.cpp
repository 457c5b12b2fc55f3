#include "app/live/LiveCommands.h"

#include "app/bus/handles/WindowKeys.h"
#include "app/core/PlayWndInfo.h"

namespace live {

COMMAND_MSG ReconnectOpenRecord(const CPlayWndInfo& record)
{
    COMMAND_MSG msg{};
    msg.Code = CMD_OPEN_VIDEO;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.Channel = record.nChannelNo;
    msg.SubType = record.nRealPlayType;
    msg.Param1 = record.nOpenMode;
    msg.Param3 = WindowKeyOf(&record);
    msg.Param4 = NativeHandleOf(&record);
    msg.DeviceID = record.nDevID;
    msg.Param6 = record.nWndNo;
    return msg;
}

}  // namespace live
