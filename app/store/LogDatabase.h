#pragma once
// "ProcessInfo.db": every user's alarm history ("<user>alarm") and operation log
// ("<user>operater"), with a purge thread that deletes rows past their retention once a day.
#include "app/core/util/MyThread.h"
#include "app/store/LogRecords.h"
#include "app/store/SqlSupport.h"
#include "app/store/StoreClock.h"

#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

class CLogDatabase {
public:
    // `settings` gives the logged-in user and the retention days; `userFolder` holds the file.
    explicit CLogDatabase(LogSettingsSource settings, QString userFolder = store::DefaultUserFolder(),
                          store::StoreClock clock = store::StoreClock::System());
    ~CLogDatabase();
    CLogDatabase(const CLogDatabase&) = delete;
    CLogDatabase& operator=(const CLogDatabase&) = delete;

    // True when the database opened; starts the purge thread in every case.
    bool Open();
    void Close();
    // The logged-in user's two tables; an existing table is left as it is.
    void CreateTables();
    void DropTables(const QString& userName);

    bool InsertAlarm(ALARM_NOTICE_ITEM item);
    bool DeleteDeviceAlarms(int32_t devId);
    bool DeleteAlarm(ALARM_NOTICE_ITEM item);
    // Rows written into the result array, newest first from the query's offset on, or -1 (no
    // array, a negative device id, a failed statement). A limit of 0 or less finds nothing.
    int QueryAlarms(ALARM_LOG_QUERY query);
    // How many rows the query matches in all, whatever its limit and offset; -1 on failure.
    int CountAlarms(const ALARM_LOG_QUERY& query);

    bool InsertOperation(OPERATE_LOG_ITEM item);
    bool DeleteOperation(int64_t time);
    // Entries written into the result array, newest first from the query's offset on; -1 on
    // failure.
    int QueryOperations(OPERATE_LOG_QUERY query);
    int CountOperations(const OPERATE_LOG_QUERY& query);

    // Runs the writes in order in one transaction on the calling thread's own connection; false,
    // with nothing written, when the database is busy or a statement fails.
    bool WriteBatch(const std::vector<LOG_WRITE>& writes);
    // Drops the calling worker thread's connection before the thread ends.
    void ReleaseThreadConnection() { m_connections.ReleaseCurrentThread(); }

    void StartPurgeThread();
    void StopPurgeThread();

private:
    static int PurgeLoop(void* self);
    QString CurrentUser() const;
    QString DatabaseName() const;
    QSqlQuery NewQuery();

    LogSettingsSource m_settings;
    QString m_userFolder;
    store::StoreClock m_clock;
    // The opening thread uses the named connection; every other thread gets its own.
    store::ThreadConnections m_connections{store::kLogDbConnection};
    mutable std::mutex m_nameMutex;
    QString m_databaseName;  // guarded by m_nameMutex; read by the purge thread

    CMyThread m_purgeThread;
    std::atomic<bool> m_stopPurge{false};
    int64_t m_lastPurgeTime = 0;  // purge thread only
};
