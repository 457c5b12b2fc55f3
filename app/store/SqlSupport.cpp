/*
 * Gives the store its clock, file paths, table names, time texts and named SQL connections.
 * ThreadConnections keeps one database file open for several threads: Open binds the base
 * connection to the calling thread, Get gives other threads a connection of their own on first
 * use, and Close drops them all. Open must come before Get, and a worker can give its connection
 * back early with ReleaseCurrentThread. A mutex guards the members of the set, while the slot with
 * a thread's connection name is thread-local.
 */
#include "app/store/SqlSupport.h"

#include "app/core/util/MyThread.h"
#include "app/store/StoreClock.h"
#include "app/store/StoreConstants.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace store {

StoreClock StoreClock::System()
{
    return {[] { return static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()); },
            [](unsigned long ms) { QThread::msleep(ms); }, CMyThread::kStopSliceMs};
}

void StoreClock::SleepUnless(unsigned long ms, const std::atomic<bool>& stop) const
{
    CMyThread::SleepUnless(sleep, ms, stopSliceMs, stop);
}

QString DefaultUserFolder()
{
    QDir folder(QCoreApplication::applicationDirPath());
    return folder.cd(kUserFolderRelative) ? folder.absolutePath() : QString();
}

QString DatabaseFile(const QString& folder, const char* fileName)
{
    // The empty test comes first because QDir takes an empty path as the current directory.
    if (folder.isEmpty() || !QDir(folder).exists())
        return QString();
    return QDir(folder).absolutePath() + "/" + fileName;
}

QString QuotedTable(const QString& user, const char* suffix)
{
    QString name = user + QLatin1String(suffix);
    // Inner quotes are doubled before the outer pair is added: user a"b with suffix _x gives
    // "a""b_x".
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString LogTimeText(int64_t seconds)
{
    // Only the low 32 bits count: 4294967301 is written as the time of second 5.
    const qint64 low = static_cast<uint32_t>(seconds);
    return QDateTime::fromSecsSinceEpoch(low, Qt::LocalTime).toString(kLogTimeFormat);
}

int64_t LogTimeValue(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, kLogTimeFormat);
    if (!time.isValid())
        return 0;
    return static_cast<uint32_t>(time.toSecsSinceEpoch());
}

QSqlDatabase OpenConnection(const QString& name, const QString& databaseFile)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(kSqlDriver, name);
    // A reused connection may still be open on another file, and a new database name takes effect
    // only at the next open.
    db.close();
    db.setDatabaseName(databaseFile);
    db.open();
    return db;
}

void DropConnection(const QString& name)
{
    // Removing the last handle closes the connection, also one that another thread opened.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

namespace {

// The calling thread's own connection name for one set of connections of one generation.
struct ThreadSlot {
    const ThreadConnections* owner = nullptr;
    uint64_t generation = 0;
    QString name;
};
thread_local ThreadSlot t_slot;
std::atomic<uint64_t> g_connectionCounter{0};
std::atomic<uint64_t> g_generationCounter{0};

}  // namespace

ThreadConnections::ThreadConnections(const char* baseName)
    : m_baseName(QLatin1String(baseName))
{
}

bool ThreadConnections::Open(const QString& databaseFile)
{
    // Comes before the lock, as Close locks the same mutex and a std::mutex can't be taken twice
    // by one thread.
    Close();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_databaseFile = databaseFile;
    m_open = true;
    // Drawn from one counter for all sets, so a thread's slot from an earlier Open, or from a
    // destroyed set at the same address, doesn't match.
    m_generation = ++g_generationCounter;
    m_ownerThread = QThread::currentThread();
    return OpenConnection(m_baseName, databaseFile).isOpen();
}

QSqlDatabase ThreadConnections::Get()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return QSqlDatabase();
    if (QThread::currentThread() == m_ownerThread)
        return QSqlDatabase::database(m_baseName, false);
    if (t_slot.owner != this || t_slot.generation != m_generation) {
        t_slot.owner = this;
        t_slot.generation = m_generation;
        t_slot.name = m_baseName + "#" + QString::number(++g_connectionCounter);
        OpenConnection(t_slot.name, m_databaseFile);
        m_threadNames.push_back(t_slot.name);
    }
    return QSqlDatabase::database(t_slot.name, false);
}

// Drops only the connection that Get made for the calling thread; the base connection stays until
// Close. Handles from Get must be gone by then, or Qt warns that the connection is still in use.
void ThreadConnections::ReleaseCurrentThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (t_slot.owner != this || t_slot.generation != m_generation)
        return;
    DropConnection(t_slot.name);
    m_threadNames.erase(std::remove(m_threadNames.begin(), m_threadNames.end(), t_slot.name), m_threadNames.end());
    t_slot = ThreadSlot();
}

void ThreadConnections::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& name : m_threadNames)
        DropConnection(name);
    m_threadNames.clear();
    DropConnection(m_baseName);
    m_open = false;
}

}  // namespace store
