/*
 * Answers record searches from the database while checking the rows against the disk, and frees
 * disk space on a background thread. StartRecycle raises a request flag and starts the thread if
 * it is idle; RecycleLoop then calls RecycleStep pass by pass until both requests are done or
 * StopRecycle asks it to end. m_mutex covers the flags and the settings source but is not held
 * while files are deleted, so new requests can come in during a pass.
 */
#include "app/store/LocalRecordIndex.h"

#include "app/core/util/DiskQueries.h"
#include "app/core/util/TextSplit.h"
#include "app/store/SqlSupport.h"
#include "app/store/StoreConstants.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <utility>

namespace {

std::mutex g_instanceMutex;
CLocalRecordIndex* g_instance = nullptr;

}  // namespace

CLocalRecordIndex* CLocalRecordIndex::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Created without a settings source, so SetRecycleSettingsSource has to be called before a
    // recycle run can delete files.
    if (g_instance == nullptr)
        g_instance = new CLocalRecordIndex(store::DefaultUserFolder(), nullptr);
    return g_instance;
}

void CLocalRecordIndex::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

CLocalRecordIndex::CLocalRecordIndex(const QString& userFolder, RecycleSettingsSource settings)
    : CMyThread(nullptr), m_settings(std::move(settings))
{
    SetRunFunction(&CLocalRecordIndex::RecycleLoop, this);
    m_db.Open(userFolder);
    m_db.CreateTable(store::kTableManualRecord);
    m_db.CreateTable(store::kTableTimeRecord);
    m_db.CreateTable(store::kTablePicture);
}

CLocalRecordIndex::~CLocalRecordIndex()
{
    // The recycler thread works on m_db and this object, so it must have ended before either goes
    // away.
    StopRecycle();
    m_db.Close();
}

void CLocalRecordIndex::SetRecycleSettingsSource(RecycleSettingsSource settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = std::move(settings);
}

int CLocalRecordIndex::QueryRecords(KD_Record_Query_Info query, KD_Record_Result_Info* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    std::vector<LOCAL_RECORD_ROW> rows;
    const int found = m_db.QueryRecords(query, rows);
    if (found <= 0)
        return found;
    const int table = CStoryageInfoDB::TableKindOf(query.bPicture != 0, query.RecordType);
    int written = 0;
    for (const LOCAL_RECORD_ROW& row : rows) {
        // The full path decides, not the entry's (possibly cut) copy of it.
        if (!QFileInfo::exists(row.filePath)) {
            m_db.DeleteByPath(row.filePath, table);
            continue;
        }
        // Past the capacity the loop goes on only to drop stale rows: with five rows, two of them
        // without files, and capacity 2, it returns 2 and still deletes both stale rows.
        if (written < capacity) {
            out[written] = row.entry;
            out[written].bPicture = query.bPicture;
            ++written;
        }
    }
    return written;
}

bool CLocalRecordIndex::InsertRecord(KD_Record_Result_Info entry)
{
    return m_db.InsertRecord(entry);
}

void CLocalRecordIndex::StartRecycle(int kind, bool waitForEnd)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        (kind != kRecycleSmall ? m_largeRequest : m_smallRequest) = true;
        // The wait below holds the mutex, which works only because RecycleLoop never locks it
        // again after clearing m_running.
        if (!m_running) {
            // A run that has just decided to end may still be leaving its thread.
            wait();
            m_stop = false;
            m_running = true;
            start(QThread::InheritPriority);
        }
    }
    if (waitForEnd)
        wait();
}

void CLocalRecordIndex::StopRecycle()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    wait();
}

bool CLocalRecordIndex::MayDelete(const QString& path, const QStringList& folders) const
{
    // Compared after resolving links, so no path leads the recycler out of the recording folders.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return false;
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps sibling folders apart: /rec matches /rec/a.avi but not
        // /recordings/a.avi. A folder that cannot be resolved gives an empty root, and the slash
        // alone would match far too much.
        if (!root.isEmpty() && file.startsWith(root + "/"))
            return true;
    }
    return false;
}

bool CLocalRecordIndex::RecycleStep(const RECYCLE_SETTINGS& settings, int readRows, QSet<QString>& skipped)
{
    const QString drive = GetDriveName(settings.strHandleRecordPath);
    // With 3 paths skipped and readRows 10, 13 rows are asked for, leaving room for 10 untried
    // ones.
    std::vector<LOCAL_RECORD_ROW> rows;
    // Rows left alone earlier in this run are read again; they do not count against the batch.
    if (m_db.QueryByDrive(drive, rows, readRows + static_cast<int>(skipped.size()), store::kTableManualRecord) <= 0)
        return false;
    int handled = 0;
    for (const LOCAL_RECORD_ROW& row : rows) {
        if (handled == store::kRecycleFilesPerPass)
            break;
        if (skipped.contains(row.filePath))
            continue;
        // A row counted here either leaves the database or joins skipped, so the run cannot circle
        // on the same rows.
        ++handled;
        bool rowGone = false;
        if (!QFileInfo::exists(row.filePath))
            rowGone = m_db.DeleteByPath(row.filePath, store::kTableManualRecord);
        else if (MayDelete(row.filePath, settings.recordFolders) && QFile::remove(row.filePath))
            rowGone = m_db.DeleteByPath(row.filePath, store::kTableManualRecord);
        // A file in use or outside the recording folders, or a row the database would not delete
        // (a full disk): left as it is, and the run moves on past it.
        if (!rowGone)
            skipped.insert(row.filePath);
    }
    if (handled == 0)
        return false;
    const uint64_t minimum = settings.nMiniLimitSpace == 0 ? 1 : settings.nMiniLimitSpace;
    return CheckDiskSpace(settings.strHandleRecordPath.toUtf8().constData(), minimum) != 0;
}

int CLocalRecordIndex::RecycleLoop(void* self)
{
    auto* index = static_cast<CLocalRecordIndex*>(self);
    RECYCLE_SETTINGS settings;
    {
        std::lock_guard<std::mutex> lock(index->m_mutex);
        if (index->m_settings)
            settings = index->m_settings();
    }
    QSet<QString> skipped;
    for (;;) {
        bool small = false;
        bool large = false;
        {
            std::lock_guard<std::mutex> lock(index->m_mutex);
            // Tested and cleared under the lock StartRecycle uses: a new request is either seen
            // here or finds m_running false and starts a new run.
            if (index->m_stop || (!index->m_smallRequest && !index->m_largeRequest)) {
                index->m_running = false;
                break;
            }
            small = index->m_smallRequest;
            large = index->m_largeRequest;
        }
        const bool smallGoesOn = small && index->RecycleStep(settings, store::kSmallRecycleRows, skipped);
        const bool largeGoesOn = large && index->RecycleStep(settings, store::kLargeRecycleRows, skipped);
        std::lock_guard<std::mutex> lock(index->m_mutex);
        // Only a request this pass served is cleared; one raised meanwhile for the other kind
        // stays for the next round.
        if (small && !smallGoesOn)
            index->m_smallRequest = false;
        if (large && !largeGoesOn)
            index->m_largeRequest = false;
    }
    // Qt ties a database connection to the thread that made it, so it is released here before the
    // thread ends.
    index->m_db.ReleaseThreadConnection();
    return 0;
}
