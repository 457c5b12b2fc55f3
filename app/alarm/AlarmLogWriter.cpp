#include "app/alarm/AlarmLogWriter.h"

#include "app/alarm/AlarmConstants.h"
#include "app/core/util/FixedText.h"
#include "app/store/LogDatabase.h"

#include <utility>

CAlarmLogWriter::CAlarmLogWriter(DatabaseOf database) : m_database(std::move(database)) {}

void CAlarmLogWriter::WriteAlarm(const ALARM_NOTICE_ITEM& item)
{
    if (CLogDatabase* db = m_database ? m_database() : nullptr)
        db->InsertAlarm(item);
}

void CAlarmLogWriter::WriteOperation(const ALARM_NOTICE_ITEM& item, const QByteArray& utf8Text)
{
    if (item.byAlarmType != alarms::kLoggedOperation)
        return;
    CLogDatabase* db = m_database ? m_database() : nullptr;
    if (db == nullptr)
        return;
    ALARM_NOTICE_ITEM notice = item;
    OPERATE_LOG_ITEM entry;
    entry.pNotice = &notice;
    CopyFixedText(entry.szDescription, sizeof entry.szDescription, utf8Text.constData(),
                  static_cast<size_t>(utf8Text.size()));
    db->InsertOperation(entry);
}

void CAlarmLogWriter::DeleteDeviceAlarms(int devId)
{
    if (CLogDatabase* db = m_database ? m_database() : nullptr)
        db->DeleteDeviceAlarms(devId);
}
