/*
 * Deletes one user's log rows past their retention, on a connection opened just for the purge and
 * dropped after it.
 */
#include "app/store/LogPurge.h"

#include "app/store/SqlSupport.h"

#include <QSqlQuery>
#include <QThread>

namespace store {

namespace {

int32_t RetentionDays(int32_t days)
{
    // Zero or negative days mean the default, not a cutoff of now or later that would empty the
    // table.
    return days > 0 ? days : kDefaultLogSaveDays;
}

void DeleteUpTo(QSqlDatabase& db, const QString& table, int64_t cutoff)
{
    QSqlQuery query(db);
    if (query.prepare("DELETE FROM " + table + " WHERE receiveTime <= ?")) {
        query.addBindValue(LogTimeText(cutoff));
        query.exec();
    }
}

}  // namespace

void PurgeLogTables(const QString& databaseFile, const LOG_DB_SETTINGS& settings, const StoreClock& clock)
{
    const QString name = QString("%1.purge.%2").arg(kLogDbConnection).arg(reinterpret_cast<quintptr>(QThread::currentThread()));
    {
        // The block ends db's life before DropConnection, since Qt wants no handle left in use
        // when a connection is removed.
        QSqlDatabase db = OpenConnection(name, databaseFile);
        DeleteUpTo(db, QuotedTable(settings.strUserName, "operater"),
                   clock.now() - RetentionDays(settings.nSystemLogSaveDays) * kSecondsPerDay);
        DeleteUpTo(db, QuotedTable(settings.strUserName, "alarm"),
                   clock.now() - RetentionDays(settings.nAlarmLogSaveDays) * kSecondsPerDay);
    }
    DropConnection(name);
}

}  // namespace store
