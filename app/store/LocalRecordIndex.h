#pragma once
// The process-wide index of local recordings and pictures ("StoryageInfo.db"). Its thread is the
// disk-space recycler: it deletes the oldest manual recordings of the recording drive until
// enough space is free or nothing is left to delete.
#include "app/core/util/MyThread.h"
#include "app/store/StoryageInfoDB.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>

// What the recycler takes from the storage settings at the start of each run.
struct RECYCLE_SETTINGS {
    QString strHandleRecordPath;   // the manual-record folder; its drive is recycled
    uint64_t nMiniLimitSpace = 0;  // MiB that must stay free; 0 counts as 1
    QStringList recordFolders;     // the only folders whose files the recycler deletes
};
using RecycleSettingsSource = std::function<RECYCLE_SETTINGS()>;

// Recycle request kinds.
inline constexpr int kRecycleSmall = 0;
inline constexpr int kRecycleLarge = 1;

class CLocalRecordIndex : public CMyThread {
public:
    // The index in the program's "../User" folder, created on the first call.
    static CLocalRecordIndex* GetInstance();
    static void ReleaseInstance();

    // Opens the database in `userFolder` and creates the three tables.
    CLocalRecordIndex(const QString& userFolder, RecycleSettingsSource settings);
    ~CLocalRecordIndex() override;

    void SetRecycleSettingsSource(RecycleSettingsSource settings);

    // Entries whose files exist, at most `capacity`; rows whose files are gone are dropped.
    // 0 or -1 when the database found nothing or failed.
    int QueryRecords(KD_Record_Query_Info query, KD_Record_Result_Info* out, int capacity);
    bool InsertRecord(KD_Record_Result_Info entry);

    // Raises the small (kind 0) or large request and starts the recycler when it is idle; with
    // `waitForEnd` returns only once the recycler has ended.
    void StartRecycle(int kind, bool waitForEnd);
    // Ends the recycler after the pass under way and waits for it.
    void StopRecycle();

private:
    static int RecycleLoop(void* self);
    // Handles up to one pass's files for a request reading `readRows` rows; false when the
    // request is done (nothing left to try, or enough space free).
    bool RecycleStep(const RECYCLE_SETTINGS& settings, int readRows, QSet<QString>& skipped);
    bool MayDelete(const QString& path, const QStringList& folders) const;

    CStoryageInfoDB m_db;
    std::mutex m_mutex;  // guards everything below
    RecycleSettingsSource m_settings;
    bool m_stop = false;
    bool m_smallRequest = false;
    bool m_largeRequest = false;
    bool m_running = false;
};
