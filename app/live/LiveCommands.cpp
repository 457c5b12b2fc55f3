/*
 * Turns window records into bus messages by copying values out of them; nothing is posted or
 * changed here, so a caller can build a message under the window lock and post it later.
 */
#include "app/live/LiveCommands.h"

#include "app/bus/handles/WindowKeys.h"
#include "app/core/PlayWndInfo.h"

#include <cstring>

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

namespace {

void PutPoint(char (&field)[BUS_TEXT_SIZE], const QPoint& point)
{
    // Two 32-bit values fill the first 8 bytes: for (10, 20), 10 takes bytes 0-3 and 20 bytes 4-7.
    // The rest stays zero from the caller's msg{}.
    const int32_t xy[2] = {point.x(), point.y()};
    std::memcpy(field, xy, sizeof xy);
}

}  // namespace

COMMAND_MSG RegionRecord(int code, const CPlayWndInfo& record, const QPoint& start, const QPoint& end, int zoom)
{
    COMMAND_MSG msg{};
    msg.Code = code;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.Channel = record.nChannelNo;
    msg.SubType = record.nRealPlayType;
    msg.Param1 = code == CMD_ZOOM_REGION ? zoom : 0;
    msg.Param3 = WindowKeyOf(&record);
    msg.DeviceID = record.nDevID;
    msg.Param6 = record.nWndNo;
    PutPoint(msg.Text1, start);
    PutPoint(msg.Text2, end);
    return msg;
}

COMMAND_MSG ExchangeRecord(const CPlayWndInfo& source, const CPlayWndInfo& destination)
{
    COMMAND_MSG msg{};
    msg.Code = CMD_SWAP_VIDEO;
    msg.Kind = MSG_KIND_REQUEST;
    // The fields are used differently here: Channel and SubType hold device ids, and DeviceID and
    // Param5 hold window numbers. In each pair the source comes first.
    msg.Channel = source.nDevID;
    msg.SubType = destination.nDevID;
    msg.Param1 = source.nChannelNo;
    msg.Param2 = destination.nChannelNo;
    msg.Param3 = WindowKeyOf(&source);
    msg.Param4 = WindowKeyOf(&destination);
    msg.DeviceID = source.nWndNo;
    msg.Param5 = destination.nWndNo;
    return msg;
}

}  // namespace live
