/*
 * Turns bus records into the items and text that the notice views show, and builds such a record
 * for a login.
 */
#include "app/mainwnd/mediator/Notices.h"

#include "app/bus/BusText.h"
#include "app/bus/hub/ResultRouting.h"

#include <cstring>

namespace mainwnd {

void FillNotice(ALARM_NOTICE_ITEM& item, const COMMAND_MSG& msg, bool alarm)
{
    item.byAlarmType = static_cast<uint8_t>(msg.SubType & 0xFF);
    item.bAlarm = alarm ? 1 : 0;
    item.bHandled = 0;
    item.nDevID = msg.DeviceID;
    item.byChannel = static_cast<uint8_t>(msg.Channel & 0xFF);
    // The step through uint32_t keeps a time past 2^31 seconds positive: a Param5 of -1 becomes
    // 4294967295, where a direct widening would give -1.
    item.tTime = static_cast<int64_t>(static_cast<uint32_t>(msg.Param5));
}

QString NoticeText(const COMMAND_MSG& msg)
{
    const void* end = std::memchr(msg.Text1, '\0', sizeof msg.Text1);
    const qsizetype length = end ? static_cast<const char*>(end) - msg.Text1 : qsizetype(sizeof msg.Text1);
    return QString::fromUtf8(msg.Text1, length);
}

COMMAND_MSG LoginLogRecord(const QString& loginText, const QString& user, int64_t now)
{
    COMMAND_MSG msg{};
    msg.SubType = hub::kOperationLogSubType;
    // Narrowing may wrap a late time to a negative value, which FillNotice's unsigned step undoes.
    msg.Param5 = static_cast<int32_t>(now);
    const QByteArray text = (loginText + QLatin1Char('[') + user + QLatin1Char(']')).toUtf8();
    SetBusText(msg.Text1, text.constData());
    return msg;
}

}  // namespace mainwnd
