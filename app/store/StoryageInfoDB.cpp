/*
 * Maps recording entries to rows of three same-shaped SQLite tables and reads them back as entries
 * with full paths. The picture flag and record type choose the table on insert and search, while
 * drive lookups and deletions are told the kind directly. Statements run on the calling thread's
 * connection, so Open has to come first, and a worker thread hands its connection back with
 * ReleaseThreadConnection before it ends. Values are bound as parameters; table names, which SQL
 * cannot bind, come from a fixed list.
 */
#include "app/store/StoryageInfoDB.h"

#include "app/core/util/TextSplit.h"
#include "app/core/util/FixedText.h"
#include "app/store/StoreConstants.h"

#include <QSqlQuery>
#include <QVariant>

#include <cstring>

namespace {

// An unlisted kind falls to ManualRecord, so the result is never null and only these three fixed
// names reach the SQL text.
const char* TableName(int tableKind)
{
    switch (tableKind) {
    case store::kTableTimeRecord:
        return "TimeRecord";
    case store::kTablePicture:
        return "Picture";
    default:
        return "ManualRecord";
    }
}

// The columns are NOT NULL: a null text (a path without a drive) binds as the empty text.
QVariant Text(const QString& text)
{
    // SQL's = is never true for NULL, so lookups need this mapping as well as inserts: a row
    // stored with an empty drive or path is found again by an empty one.
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// AppendRows reads these columns by position, 0 to 6, so a change of order here must be made there
// too.
const char kColumns[] = "devID, channelNo, startTime, endTime, recordType, filesize, filePath";

void AppendRows(QSqlQuery& query, std::vector<LOCAL_RECORD_ROW>& rows)
{
    while (query.next()) {
        LOCAL_RECORD_ROW row;
        // Zeroed first so that fields without a column in kColumns, such as DeviceAddress, do not
        // carry stray bytes to the caller.
        std::memset(&row.entry, 0, sizeof row.entry);
        row.entry.DeviceId = query.value(0).toInt();
        row.entry.bLocal = 1;
        row.entry.Channel = static_cast<unsigned char>(query.value(1).toInt());
        row.entry.StartTime = query.value(2).toInt();
        row.entry.EndTime = query.value(3).toInt();
        row.entry.RecordType = static_cast<unsigned char>(query.value(4).toInt());
        row.entry.FileSize = query.value(5).toInt();
        row.filePath = query.value(6).toString();
        const QByteArray path = row.filePath.toUtf8();
        // The entry's field has a fixed size, while row.filePath keeps the whole stored text,
        // which is what DeleteByPath compares with.
        CopyFixedText(row.entry.FileName, sizeof row.entry.FileName, path.constData(),
                         static_cast<size_t>(path.size()));
        rows.push_back(std::move(row));
    }
}

}  // namespace

CStoryageInfoDB::CStoryageInfoDB()
    : m_connections(store::kIndexDbConnection)
{
}

// Opening creates no tables: CreateTable has to have run for a kind, now or in an earlier session,
// before its rows can be stored or found.
bool CStoryageInfoDB::Open(const QString& userFolder)
{
    return m_connections.Open(store::DatabaseFile(userFolder, store::kIndexDbFile));
}

void CStoryageInfoDB::Close()
{
    m_connections.Close();
}

void CStoryageInfoDB::ReleaseThreadConnection()
{
    m_connections.ReleaseCurrentThread();
}

// The picture flag wins over the type: a picture of type 4 goes to Picture, a recording of type 4
// to ManualRecord, and a recording of type 1 to TimeRecord.
int CStoryageInfoDB::TableKindOf(bool picture, int recordType)
{
    if (picture)
        return store::kTablePicture;
    return recordType == store::kManualRecordType ? store::kTableManualRecord : store::kTableTimeRecord;
}

void CStoryageInfoDB::CreateTable(int tableKind)
{
    QSqlQuery query(m_connections.Get());
    // On an existing table the statement fails and changes nothing, and the result is not looked
    // at, so repeated calls keep the rows. AUTOINCREMENT ids rise with each insert, which is why
    // ORDER BY id yields the oldest row first.
    query.exec(QString("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT,devID INTEGER NOT NULL, "
                       "ip VARCHAR(256) NOT NULL,channelNo INTEGER NOT NULL, startTime INTEGER NOT NULL, "
                       "endTime INTEGER NOT NULL, recordType INTEGER NOT NULL, filesize INTEGER NOT NULL, "
                       "fileDriver VARCHAR(256) NOT NULL,filePath VARCHAR(256) NOT NULL)")
                   .arg(TableName(tableKind)));
}

int CStoryageInfoDB::QueryRecords(KD_Record_Query_Info q, std::vector<LOCAL_RECORD_ROW>& rows)
{
    // SQLite takes a negative LIMIT as no limit at all, so such counts are answered here.
    if (q.MaxCount <= 0)
        return 0;
    QSqlQuery query(m_connections.Get());
    query.setForwardOnly(true);
    const QString sql = QString("SELECT %1 FROM %2 WHERE devID = ? AND channelNo = ? AND recordType = ? "
                                "AND startTime <= ? AND endTime >= ? ORDER BY id LIMIT ?")
                            .arg(kColumns, TableName(TableKindOf(q.bPicture != 0, q.RecordType)));
    if (!query.prepare(sql))
        return -1;
    // The order follows the question marks: the query's end is bound before its start, because a
    // row overlaps when it starts by the query's end and ends at or after its start. For a query
    // of 100 to 200, a row of 50 to 100 matches and one of 201 to 300 does not.
    for (const QVariant& value : {QVariant(q.DeviceId), QVariant(q.Channel), QVariant(q.RecordType),
                                  QVariant(q.EndTime), QVariant(q.StartTime), QVariant(q.MaxCount)})
        query.addBindValue(value);
    if (!query.exec())
        return -1;
    const size_t before = rows.size();
    AppendRows(query, rows);
    // The caller's vector may already hold rows of an earlier query, so only the added ones are
    // counted.
    return static_cast<int>(rows.size() - before);
}

// The drive has to be spelled as GetDriveName returns it, since InsertRecord stores that text and
// the comparison is for equality.
int CStoryageInfoDB::QueryByDrive(const QString& drive, std::vector<LOCAL_RECORD_ROW>& rows, int limit,
                                  int tableKind)
{
    if (limit <= 0)
        return 0;
    QSqlQuery query(m_connections.Get());
    query.setForwardOnly(true);
    if (!query.prepare(QString("SELECT %1 FROM %2 WHERE fileDriver = ? ORDER BY id LIMIT ?")
                           .arg(kColumns, TableName(tableKind))))
        return -1;
    query.addBindValue(Text(drive));
    query.addBindValue(limit);
    if (!query.exec())
        return -1;
    const size_t before = rows.size();
    AppendRows(query, rows);
    return static_cast<int>(rows.size() - before);
}

bool CStoryageInfoDB::InsertRecord(KD_Record_Result_Info entry)
{
    // A text that fills its field may have no terminator; strnlen stops at the field's end instead
    // of reading past it.
    const QString path = QString::fromUtf8(entry.FileName, static_cast<int>(strnlen(entry.FileName, sizeof entry.FileName)));
    const QString address =
        QString::fromUtf8(entry.DeviceAddress, static_cast<int>(strnlen(entry.DeviceAddress, sizeof entry.DeviceAddress)));
    QSqlQuery query(m_connections.Get());
    if (!query.prepare(QString("INSERT INTO %1 (devID, ip, channelNo, startTime, endTime, recordType, filesize, "
                               "fileDriver, filePath) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(TableName(TableKindOf(entry.bPicture != 0, entry.RecordType)))))
        return false;
    for (const QVariant& value : {QVariant(entry.DeviceId), Text(address), QVariant(entry.Channel),
                                  QVariant(entry.StartTime), QVariant(entry.EndTime), QVariant(entry.RecordType),
                                  QVariant(entry.FileSize), Text(GetDriveName(path)), Text(path)})
        query.addBindValue(value);
    return query.exec();
}

// Removes each row with exactly this path from the one table, leaves the file on disk alone, and
// also returns true when no row matched.
bool CStoryageInfoDB::DeleteByPath(const QString& path, int tableKind)
{
    QSqlQuery query(m_connections.Get());
    if (!query.prepare(QString("DELETE FROM %1 WHERE filePath = ?").arg(TableName(tableKind))))
        return false;
    query.addBindValue(Text(path));
    return query.exec();
}
