#pragma once
// What both databases share: where their files live, table names built from user names, the
// time texts of the log, and a database connection for each thread that uses one.
#include <QSqlDatabase>
#include <QString>

class QThread;

#include <cstdint>
#include <mutex>
#include <vector>

namespace store {

// The program's folder followed by "../User", made absolute; empty when it does not exist.
QString DefaultUserFolder();

// `folder` + "/" + `fileName` when the folder exists, else empty (SQLite's private temporary
// database, discarded when closed).
QString DatabaseFile(const QString& folder, const char* fileName);

// The table name `user` + `suffix` as a double-quoted SQL identifier with inner quotes doubled,
// so any user name names exactly one table.
QString QuotedTable(const QString& user, const char* suffix);

// Seconds since 1970 to "yyyy-MM-dd hh:mm:ss" in local time, and back (0 for an unreadable text;
// only the low 32 bits count, as an unsigned number).
QString LogTimeText(int64_t seconds);
int64_t LogTimeValue(const QString& text);

// Opens a new connection named `name` to `databaseFile` on the calling thread.
QSqlDatabase OpenConnection(const QString& name, const QString& databaseFile);
// Closes and removes a connection; the caller holds no copies of it any more.
void DropConnection(const QString& name);

// Connections to one database file, one per thread: the thread that opened the base connection
// uses it, every other thread gets its own, added on its first use.
class ThreadConnections {
public:
    explicit ThreadConnections(const char* baseName);

    bool Open(const QString& databaseFile);
    // The calling thread's connection (invalid before Open and after Close).
    QSqlDatabase Get();
    // Drops the calling thread's own connection (a worker thread before it ends).
    void ReleaseCurrentThread();
    // Drops every connection.
    void Close();

private:
    QString m_baseName;
    std::mutex m_mutex;
    QString m_databaseFile;
    bool m_open = false;
    QThread* m_ownerThread = nullptr;  // the thread of the base connection
    uint64_t m_generation = 0;
    std::vector<QString> m_threadNames;
};

}  // namespace store
