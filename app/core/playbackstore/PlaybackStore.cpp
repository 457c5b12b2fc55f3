/*
 * Holds the single store instance and, by query id, the record searches and their result lists.
 * Both tables share m_recordMutex, and data goes in and out as copies. AppendRecordBatch joins the
 * batches of a search into one list, which can then be fetched by query id or found by device and
 * channel.
 */
#include "app/core/playbackstore/PlaybackStore.h"

namespace {
std::mutex g_instanceMutex;
CPlaybackStore* g_instance = nullptr;
}  // namespace

CPlaybackStore* CPlaybackStore::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new CPlaybackStore;
    return g_instance;
}

// Pointers from an earlier GetInstance are invalid after this; the next GetInstance makes a new
// store.
void CPlaybackStore::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

int CPlaybackStore::SetRecordQuery(int queryId, const KD_Record_Query_Info* query)
{
    if (!query)
        return -1;
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_queries[queryId] = *query;
    return 0;
}

int CPlaybackStore::GetRecordQuery(int queryId, KD_Record_Query_Info* out) const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    const auto it = m_queries.find(queryId);
    if (it == m_queries.end() || !out)
        return -1;
    *out = it->second;
    return 0;
}

int CPlaybackStore::SetQueryStartTime(int queryId, int startTime)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    const auto it = m_queries.find(queryId);
    if (it == m_queries.end())
        return -1;
    it->second.StartTime = startTime;
    return 0;
}

int CPlaybackStore::RemoveRecordQuery(int queryId)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    // Removing an unknown id also returns 0, and a result list under the same id stays.
    m_queries.erase(queryId);
    return 0;
}

int CPlaybackStore::SetRecordList(int queryId, const RECORD_LIST* list)
{
    if (!list)
        return -1;
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_lists[queryId] = *list;
    return 0;
}

int CPlaybackStore::GetRecordList(int queryId, RECORD_LIST* out) const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    const auto it = m_lists.find(queryId);
    if (it == m_lists.end() || !out)
        return -1;
    *out = it->second;
    return 0;
}

int CPlaybackStore::RemoveRecordList(int queryId)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_lists.erase(queryId) ? 0 : -1;
}

int CPlaybackStore::AppendRecordBatch(int queryId, const KD_Record_Result_Info* records, int count)
{
    // An empty batch may come with null records: it makes the list if there is none and sets
    // nLastBatch to 0.
    if (count < 0 || (count > 0 && !records))
        return -1;
    std::lock_guard<std::mutex> lock(m_recordMutex);
    RECORD_LIST& list = m_lists[queryId];
    if (count > 0)
        list.records.insert(list.records.end(), records, records + count);
    // With 20 records held, a batch of 5 gives nLastBatch 5 and nCount 25.
    list.nLastBatch = count;
    list.nCount = static_cast<int>(list.records.size());
    return 0;
}

// The caller holds m_recordMutex for as long as it uses the result, since the pointer leads into
// m_lists. A list is judged by its first record alone.
const RECORD_LIST* CPlaybackStore::FindListOfLocked(int deviceId, int channel) const
{
    for (const auto& entry : m_lists) {
        const RECORD_LIST& list = entry.second;
        // front() needs a record, and nCount alone does not prove one because SetRecordList stores
        // it as given.
        if (list.nCount <= 0 || list.records.empty())
            continue;
        const KD_Record_Result_Info& first = list.records.front();
        if (first.DeviceId == deviceId && first.Channel == channel)
            return &list;
    }
    return nullptr;
}

bool CPlaybackStore::HasRecordOf(int deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return FindListOfLocked(deviceId, channel) != nullptr;
}

bool CPlaybackStore::FindRecordListOf(int deviceId, int channel, RECORD_LIST* out) const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    const RECORD_LIST* list = FindListOfLocked(deviceId, channel);
    if (!list)
        return false;
    // A null out just asks whether such a list exists.
    if (out)
        *out = *list;
    return true;
}
