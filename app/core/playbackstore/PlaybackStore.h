#pragma once
// The process-wide store through which the GUI side and the playback module exchange record
// searches, their result lists and playback sessions, keyed by query id and session id.
// Every lookup hands out a copy; changes go back through the store under its lock, so no caller
// ever holds a pointer into a table that another thread may change or free.
#include "app/core/playbackstore/PlaybackRecords.h"

#include <functional>
#include <map>
#include <mutex>

class CPlaybackStore {
public:
    static CPlaybackStore* GetInstance();
    static void ReleaseInstance();

    CPlaybackStore() = default;
    CPlaybackStore(const CPlaybackStore&) = delete;
    CPlaybackStore& operator=(const CPlaybackStore&) = delete;

    // Record queries. Set stores a copy (0); Get gives 0 and a copy or -1; Remove always 0.
    int SetRecordQuery(int queryId, const KD_Record_Query_Info* query);
    int GetRecordQuery(int queryId, KD_Record_Query_Info* out) const;
    int SetQueryStartTime(int queryId, int startTime);
    int RemoveRecordQuery(int queryId);

    // Record lists. Set replaces an earlier list (0); Get and Remove answer -1 when absent.
    int SetRecordList(int queryId, const RECORD_LIST* list);
    int GetRecordList(int queryId, RECORD_LIST* out) const;
    int RemoveRecordList(int queryId);
    // Adds one batch that a record search delivered: a first batch makes the list, later ones are
    // appended in delivery order. A count of -1 (the search failed) stores nothing and gives -1.
    int AppendRecordBatch(int queryId, const KD_Record_Result_Info* records, int count);
    // Whether a stored, non-empty list starts with a record of the device and channel; only the
    // first record of each list is looked at.
    bool HasRecordOf(int deviceId, int channel) const;
    bool FindRecordListOf(int deviceId, int channel, RECORD_LIST* out) const;

    // Playback sessions by file.
    int SetPlayInfo(int sessionId, const Series_Play_Info_t* info);
    int GetPlayInfo(int sessionId, Series_Play_Info_t* out) const;
    int SetPlayInfoPort(int sessionId, int port);
    // Runs `change` on the stored session under the lock; -1 when absent.
    int ModifyPlayInfo(int sessionId, const std::function<void(Series_Play_Info_t&)>& change);
    int RemovePlayInfo(int sessionId);

    // Playback sessions by time.
    int SetPlaybackParam(int sessionId, const PLAYBACK_PARAM* param);
    int GetPlaybackParam(int sessionId, PLAYBACK_PARAM* out) const;
    int ModifyPlaybackParam(int sessionId, const std::function<void(PLAYBACK_PARAM&)>& change);
    int RemovePlaybackParam(int sessionId);

    // File positions per window index.
    void SetFileInfo(int windowIndex, const PLAYBACK_FILE_INFO& info);
    int GetFileInfo(int windowIndex, PLAYBACK_FILE_INFO* out) const;

private:
    const RECORD_LIST* FindListOfLocked(int deviceId, int channel) const;

    mutable std::mutex m_recordMutex;  // queries and lists
    std::map<int, KD_Record_Query_Info> m_queries;
    std::map<int, RECORD_LIST> m_lists;

    mutable std::mutex m_playInfoMutex;
    std::map<int, Series_Play_Info_t> m_playInfos;

    mutable std::mutex m_paramMutex;
    std::map<int, PLAYBACK_PARAM> m_params;

    mutable std::mutex m_fileInfoMutex;
    std::map<int, PLAYBACK_FILE_INFO> m_fileInfos;
};
