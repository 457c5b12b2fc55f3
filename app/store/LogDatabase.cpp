/*
 * Stores and searches alarm and operation logs in SQLite, in two tables for each user, whose names
 * are built from the user name at each call. Searches and counts share one Selection, so a page
 * and its total rest on the same conditions; WriteBatch puts many writes into one transaction.
 * NewQuery takes the calling thread's connection, so work can come from several threads. Open
 * stores the file name and then starts the purge thread, which reads the settings afresh at each
 * check and deletes old rows through a connection of its own; the destructor stops it.
 */
#include "app/store/LogDatabase.h"

#include "app/core/util/FixedText.h"
#include "app/store/LogPurge.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool IsDeviceWideAlarm(int32_t type)
{
    // Disk full, disk error and disconnection concern the whole device, not a channel.
    return type == 4 || type == 5 || type == 7;
}

// The values fill the question marks by position, so their order has to follow the SQL text.
bool Run(QSqlQuery& query, const QString& sql, const QList<QVariant>& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// The rows a search selects: from its table on, its conditions and the values bound to them.
struct Selection {
    QString from;
    QList<QVariant> values;
};

Selection AlarmSelection(const ALARM_LOG_QUERY& q, const QString& user)
{
    // The range is half-open: a row at exactly tTo is left out, so adjoining ranges do not report
    // it twice. A table name cannot be bound as a value, hence the quoting.
    Selection s{" FROM " + store::QuotedTable(user, "alarm") + " WHERE receiveTime >= ? AND receiveTime < ? AND alarmType = ?",
                {store::LogTimeText(q.tFrom), store::LogTimeText(q.tTo), q.nAlarmType}};
    // Device id 0 searches all devices and ignores the channel; channel -1 means all channels of
    // the device. Device 7 with channel 2 gets a channel condition for type 1, but none for type
    // 4.
    if (q.nDevID > 0) {
        s.from += " AND devID = ?";
        s.values << q.nDevID;
        if (q.nChannel != -1 && !IsDeviceWideAlarm(q.nAlarmType)) {
            s.from += " AND channelNo = ?";
            s.values << q.nChannel;
        }
    }
    return s;
}

Selection OperationSelection(const OPERATE_LOG_QUERY& q, const QString& user)
{
    return {" FROM " + store::QuotedTable(user, "operater") + " WHERE receiveTime >= ? AND receiveTime < ?",
            {store::LogTimeText(q.tFrom), store::LogTimeText(q.tTo)}};
}

// A page of the selection, newest first.
QString NewestFirst(const Selection& s, const char* columns, QList<QVariant>* values, int limit, int offset)
{
    *values = s.values;
    *values << limit << std::max(offset, 0);
    // The id follows the order of insertion, not receiveTime. Limit 20 and offset 40 skip the 40
    // newest rows and return up to 20 after them.
    return QStringLiteral("SELECT ") + QLatin1String(columns) + s.from + " ORDER BY id DESC LIMIT ? OFFSET ?";
}

int CountOf(QSqlQuery& query, const Selection& s)
{
    query.setForwardOnly(true);
    // COUNT gives one row even when nothing matches, so an empty result is 0 and -1 means failure.
    if (!Run(query, "SELECT COUNT(*)" + s.from, s.values) || !query.next())
        return -1;
    return query.value(0).toInt();
}

}  // namespace

CLogDatabase::CLogDatabase(LogSettingsSource settings, QString userFolder, store::StoreClock clock)
    : m_settings(std::move(settings)), m_userFolder(std::move(userFolder)), m_clock(std::move(clock))
{
    m_purgeThread.SetRunFunction(&CLogDatabase::PurgeLoop, this);
}

CLogDatabase::~CLogDatabase()
{
    StopPurgeThread();
}

bool CLogDatabase::Open()
{
    const QString name = store::DatabaseFile(m_userFolder, store::kLogDbFile);
    {
        std::lock_guard<std::mutex> lock(m_nameMutex);
        // Set before the purge thread starts, and even if opening fails, since that thread opens
        // the file by this name itself.
        m_databaseName = name;
    }
    const bool opened = m_connections.Open(name);
    StartPurgeThread();
    return opened;
}

void CLogDatabase::Close()
{
    m_connections.Close();
}

QSqlQuery CLogDatabase::NewQuery()
{
    return QSqlQuery(m_connections.Get());
}

QString CLogDatabase::CurrentUser() const
{
    return m_settings ? m_settings().strUserName : QString();
}

QString CLogDatabase::DatabaseName() const
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    return m_databaseName;
}

void CLogDatabase::CreateTables()
{
    const QString user = CurrentUser();
    QSqlQuery query = NewQuery();
    // Without IF NOT EXISTS the statement just fails on an existing table and its result is
    // ignored, which leaves the rows untouched. AUTOINCREMENT never reuses an id, so newest-first
    // by id still holds after deletions.
    query.exec("CREATE TABLE " + store::QuotedTable(user, "alarm")
               + "(id INTEGER PRIMARY KEY AUTOINCREMENT, devID INTEGER NOT NULL, channelNo INTEGER NOT NULL, "
                 "alarmType INTEGER NOT NULL, receiveTime datetime)");
    query.exec("CREATE TABLE " + store::QuotedTable(user, "operater")
               + "(id INTEGER PRIMARY KEY AUTOINCREMENT, receiveTime datetime, description VARCHAR(256) NOT NULL)");
    // Alarm searches name a device, mostly a channel, a type and a time range; without this index
    // each one reads the whole table. Files written before the index get it here.
    query.exec("CREATE INDEX IF NOT EXISTS " + store::QuotedTable(user, "alarm_search") + " ON "
               + store::QuotedTable(user, "alarm") + "(devID, channelNo, alarmType, receiveTime)");
}

void CLogDatabase::DropTables(const QString& userName)
{
    QSqlQuery query = NewQuery();
    query.exec("DROP TABLE " + store::QuotedTable(userName, "alarm"));
    query.exec("DROP TABLE " + store::QuotedTable(userName, "operater"));
}

bool CLogDatabase::InsertAlarm(ALARM_NOTICE_ITEM item)
{
    QSqlQuery query = NewQuery();
    return Run(query,
               "INSERT INTO " + store::QuotedTable(CurrentUser(), "alarm")
                   + " (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)",
               {item.nDevID, item.byChannel, item.byAlarmType, store::LogTimeText(item.tTime)});
}

bool CLogDatabase::DeleteDeviceAlarms(int32_t devId)
{
    QSqlQuery query = NewQuery();
    return Run(query, "DELETE FROM " + store::QuotedTable(CurrentUser(), "alarm") + " WHERE devID = ?", {devId});
}

bool CLogDatabase::DeleteAlarm(ALARM_NOTICE_ITEM item)
{
    QSqlQuery query = NewQuery();
    // Matched by content, not by row id: identical rows all go, and the result is also true when
    // none matched.
    return Run(query,
               "DELETE FROM " + store::QuotedTable(CurrentUser(), "alarm")
                   + " WHERE devID = ? AND channelNo = ? AND alarmType = ? AND receiveTime = ?",
               {item.nDevID, item.byChannel, item.byAlarmType, store::LogTimeText(item.tTime)});
}

int CLogDatabase::QueryAlarms(ALARM_LOG_QUERY q)
{
    if (q.pResult == nullptr || q.nDevID < 0)
        return -1;
    if (q.nLimit <= 0)
        return 0;
    QList<QVariant> values;
    const QString sql = NewestFirst(AlarmSelection(q, q.strUserName.isEmpty() ? CurrentUser() : q.strUserName),
                                    "devID, channelNo, alarmType, receiveTime", &values, q.nLimit, q.nOffset);
    QSqlQuery query = NewQuery();
    query.setForwardOnly(true);
    if (!Run(query, sql, values))
        return -1;
    int count = 0;
    while (count < q.nLimit && query.next()) {
        ALARM_NOTICE_ITEM& item = q.pResult[count++];
        item.nDevID = query.value(0).toInt();
        item.byChannel = static_cast<uint8_t>(query.value(1).toInt());
        item.byAlarmType = static_cast<uint8_t>(query.value(2).toInt());
        item.tTime = store::LogTimeValue(query.value(3).toString());
    }
    return count;
}

int CLogDatabase::CountAlarms(const ALARM_LOG_QUERY& q)
{
    if (q.nDevID < 0)
        return -1;
    QSqlQuery query = NewQuery();
    return CountOf(query, AlarmSelection(q, q.strUserName.isEmpty() ? CurrentUser() : q.strUserName));
}

bool CLogDatabase::InsertOperation(OPERATE_LOG_ITEM item)
{
    if (item.pNotice == nullptr)
        return false;
    const size_t length = Utf8FitLength(item.szDescription, FixedTextLength(item.szDescription),
                                           store::kDescriptionSize);
    QSqlQuery query = NewQuery();
    return Run(query,
               "INSERT INTO " + store::QuotedTable(CurrentUser(), "operater")
                   + " (receiveTime, description) VALUES (?, ?)",
               {store::LogTimeText(item.pNotice->tTime),
                QString::fromUtf8(item.szDescription, static_cast<int>(length))});
}

bool CLogDatabase::DeleteOperation(int64_t time)
{
    QSqlQuery query = NewQuery();
    // Only the time is compared, so every entry stored with this time goes, whatever its
    // description.
    return Run(query, "DELETE FROM " + store::QuotedTable(CurrentUser(), "operater") + " WHERE receiveTime = ?",
               {store::LogTimeText(time)});
}

int CLogDatabase::QueryOperations(OPERATE_LOG_QUERY q)
{
    if (q.pResult == nullptr)
        return -1;
    if (q.nLimit <= 0)
        return 0;
    QList<QVariant> values;
    const QString sql = NewestFirst(OperationSelection(q, q.strUserName.isEmpty() ? CurrentUser() : q.strUserName),
                                    "receiveTime, description", &values, q.nLimit, q.nOffset);
    QSqlQuery query = NewQuery();
    query.setForwardOnly(true);
    if (!Run(query, sql, values))
        return -1;
    int count = 0;
    while (count < q.nLimit && query.next()) {
        OPERATE_LOG_ITEM& entry = q.pResult[count++];
        // The caller sets pNotice in the elements beforehand: null drops the time and keeps the
        // description, while a stale pointer would be written through.
        if (entry.pNotice != nullptr)
            entry.pNotice->tTime = store::LogTimeValue(query.value(0).toString());
        const QByteArray text = query.value(1).toString().toUtf8();
        CopyFixedText(entry.szDescription, sizeof entry.szDescription, text.constData(),
                         static_cast<size_t>(text.size()));
    }
    return count;
}

int CLogDatabase::CountOperations(const OPERATE_LOG_QUERY& q)
{
    QSqlQuery query = NewQuery();
    return CountOf(query, OperationSelection(q, q.strUserName.isEmpty() ? CurrentUser() : q.strUserName));
}

bool CLogDatabase::WriteBatch(const std::vector<LOG_WRITE>& writes)
{
    QSqlDatabase db = m_connections.Get();
    if (!db.isOpen() || !db.transaction())
        return false;
    // Read once so that the whole batch goes to one user's tables even if the login changes
    // meanwhile.
    const QString user = CurrentUser();
    const QString alarms = store::QuotedTable(user, "alarm");
    const QString operations = store::QuotedTable(user, "operater");
    QSqlQuery query(db);
    bool ok = true;
    // Order matters: a device delete removes that device's alarms inserted before it in the batch
    // and spares those after it.
    for (const LOG_WRITE& write : writes) {
        switch (write.kind) {
        case LOG_WRITE::InsertAlarm:
            ok = Run(query, "INSERT INTO " + alarms + " (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)",
                     {write.item.nDevID, write.item.byChannel, write.item.byAlarmType,
                      store::LogTimeText(write.item.tTime)});
            break;
        case LOG_WRITE::InsertOperation: {
            const size_t length = Utf8FitLength(write.text.constData(), static_cast<size_t>(write.text.size()),
                                                store::kDescriptionSize);
            ok = Run(query, "INSERT INTO " + operations + " (receiveTime, description) VALUES (?, ?)",
                     {store::LogTimeText(write.item.tTime), QString::fromUtf8(write.text.constData(), static_cast<int>(length))});
            break;
        }
        case LOG_WRITE::DeleteDeviceAlarms:
            ok = Run(query, "DELETE FROM " + alarms + " WHERE devID = ?", {write.item.nDevID});
            break;
        }
        // The breaks above leave only the switch; this one ends the batch. If the second of three
        // writes fails, the third is not run and the rollback undoes the first.
        if (!ok)
            break;
    }
    // A statement still active can keep SQLite from ending the transaction, so it is reset first.
    query.finish();
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

void CLogDatabase::StartPurgeThread()
{
    // Cleared first, or a loop started after StopPurgeThread would end at once.
    m_stopPurge = false;
    m_purgeThread.start(QThread::InheritPriority);
}

void CLogDatabase::StopPurgeThread()
{
    m_stopPurge = true;
    // A purge under way runs to its end, since the flag is not passed to it.
    m_purgeThread.wait();
}

int CLogDatabase::PurgeLoop(void* self)
{
    auto* db = static_cast<CLogDatabase*>(self);
    int pass = 0;
    while (!db->m_stopPurge) {
        // With kPurgeCheckPasses at 4, say, three passes sleep and the fourth checks; splitting
        // the wait lets the stop flag be tested between sleeps.
        if (++pass < store::kPurgeCheckPasses) {
            db->m_clock.SleepUnless(store::kPurgePassMs, db->m_stopPurge);
            continue;
        }
        pass = 0;
        const LOG_DB_SETTINGS settings = db->m_settings ? db->m_settings() : LOG_DB_SETTINGS();
        const int64_t now = db->m_clock.now();
        // m_lastPurgeTime starts at 0, so the first check purges once now exceeds the interval. A
        // clock set back gives a smaller or negative difference and puts the next purge off.
        if (now - db->m_lastPurgeTime <= store::kPurgeIntervalSeconds)
            continue;
        store::PurgeLogTables(db->DatabaseName(), settings, db->m_clock);
        // Noted whatever the purge achieved, as it reports nothing, so a failed one is tried again
        // only after the interval.
        db->m_lastPurgeTime = now;
    }
    return 0;
}
