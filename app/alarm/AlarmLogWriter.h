#pragma once
// Writes what the information dialog receives into the log database, off the GUI thread: every
// alarm, the operator events of kind 10, and the deletion of a deleted device's alarms go into
// one queue, in order, and a writer thread with its own connection writes what has gathered in
// one transaction per batch. A busy database is retried, so rows wait and none is lost. The
// searches flush first; so does the writer's end. No database (no user logged in) drops writes.
#include "app/store/LogRecords.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CLogDatabase;

class CAlarmLogWriter {
public:
    using DatabaseOf = std::function<CLogDatabase*()>;
    using Sleep = std::function<void(int ms)>;
    explicit CAlarmLogWriter(DatabaseOf database, Sleep sleep = Sleep());
    // Flushes, then ends the thread.
    ~CAlarmLogWriter();
    CAlarmLogWriter(const CAlarmLogWriter&) = delete;
    CAlarmLogWriter& operator=(const CAlarmLogWriter&) = delete;

    void WriteAlarm(const ALARM_NOTICE_ITEM& item);
    // Logs an event only when its kind is 10; the text is cut to the log's 255 bytes.
    void WriteOperation(const ALARM_NOTICE_ITEM& item, const QByteArray& utf8Text);
    void DeleteDeviceAlarms(int devId);
    // Waits until everything queued so far is written (or given up after the retries).
    void Flush();
    // The database the searches read; null without one.
    CLogDatabase* Database() const { return m_database ? m_database() : nullptr; }
    int BatchesWritten() const;

private:
    void Queue(LOG_WRITE write);
    void Run();

    DatabaseOf m_database;
    Sleep m_sleep;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<LOG_WRITE> m_queue;
    bool m_writing = false;
    bool m_stop = false;
    int m_batches = 0;
    std::thread m_thread;
};
