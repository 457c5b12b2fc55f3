#pragma once
// Writes what the information dialog receives into the log database: every alarm, and the
// operator events of kind 10. A missing database (no user logged in) drops the write.
#include "app/core/AppRecords.h"

#include <QByteArray>

#include <functional>

class CLogDatabase;

class CAlarmLogWriter {
public:
    using DatabaseOf = std::function<CLogDatabase*()>;
    explicit CAlarmLogWriter(DatabaseOf database);

    void WriteAlarm(const ALARM_NOTICE_ITEM& item);
    // Logs an event only when its kind is 10; the text is cut to the log's 255 bytes.
    void WriteOperation(const ALARM_NOTICE_ITEM& item, const QByteArray& utf8Text);
    void DeleteDeviceAlarms(int devId);
    // The database the searches read; null without one.
    CLogDatabase* Database() const { return m_database ? m_database() : nullptr; }

private:
    DatabaseOf m_database;
};
