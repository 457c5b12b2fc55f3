#pragma once
// The SQL of "StoryageInfo.db": local recordings (manual and other) and captured pictures in three
// tables of one shape. Every thread works through a connection of its own to the file.
#include "SDK/include/AdapterInterface.h"
#include "app/store/SqlSupport.h"

#include <QString>

#include <vector>

// One row read back: the entry as the search hands it out, and the file's full path.
struct LOCAL_RECORD_ROW {
    KD_Record_Result_Info entry;
    QString filePath;
};

class CStoryageInfoDB {
public:
    CStoryageInfoDB();

    // Opens the file in `userFolder` (a private temporary database when the folder is missing).
    bool Open(const QString& userFolder);
    void Close();
    void CreateTable(int tableKind);

    // Rows of the query's table overlapping [start, end] (both ends included) with its device,
    // channel and record type, oldest first, at most its maximum count; -1 when the statement
    // failed.
    int QueryRecords(KD_Record_Query_Info query, std::vector<LOCAL_RECORD_ROW>& rows);
    // Rows of the kind's table on `drive`, oldest first, at most `limit`; -1 when the statement
    // failed.
    int QueryByDrive(const QString& drive, std::vector<LOCAL_RECORD_ROW>& rows, int limit, int tableKind);
    bool InsertRecord(KD_Record_Result_Info entry);
    // True when the statement ran.
    bool DeleteByPath(const QString& path, int tableKind);

    // The calling worker thread is done with the database.
    void ReleaseThreadConnection();

    static int TableKindOf(bool picture, int recordType);

private:
    store::ThreadConnections m_connections;
};
