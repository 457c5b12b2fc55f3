/*
 * Keeps playback sessions by file, sessions by time and per-window file positions in three tables,
 * each behind its own mutex. Setters store a copy and getters copy out under the lock, so a caller
 * can go on using its own copy without locking. The Modify methods change a stored entry in place.
 */
#include "app/core/playbackstore/PlaybackStore.h"

int CPlaybackStore::SetPlayInfo(int sessionId, const Series_Play_Info_t* info)
{
    if (!info)
        return -1;
    std::lock_guard<std::mutex> lock(m_playInfoMutex);
    // An entry already stored under this id is replaced whole.
    m_playInfos[sessionId] = *info;
    return 0;
}

int CPlaybackStore::GetPlayInfo(int sessionId, Series_Play_Info_t* out) const
{
    std::lock_guard<std::mutex> lock(m_playInfoMutex);
    const auto it = m_playInfos.find(sessionId);
    if (it == m_playInfos.end() || !out)
        return -1;
    *out = it->second;
    return 0;
}

int CPlaybackStore::SetPlayInfoPort(int sessionId, int port)
{
    return ModifyPlayInfo(sessionId, [port](Series_Play_Info_t& info) { info.nPlayerPort = port; });
}

// Runs change under the lock, so no other update can slip in between, as it could with a Get
// followed by a Set. The mutex is not recursive: change must not call a play-info method of this
// store.
int CPlaybackStore::ModifyPlayInfo(int sessionId,
                                   const std::function<void(Series_Play_Info_t&)>& change)
{
    std::lock_guard<std::mutex> lock(m_playInfoMutex);
    const auto it = m_playInfos.find(sessionId);
    if (it == m_playInfos.end())
        return -1;
    change(it->second);
    return 0;
}

int CPlaybackStore::RemovePlayInfo(int sessionId)
{
    std::lock_guard<std::mutex> lock(m_playInfoMutex);
    // erase returns the number of entries removed, so a second removal of the same id gives -1.
    return m_playInfos.erase(sessionId) ? 0 : -1;
}

int CPlaybackStore::SetPlaybackParam(int sessionId, const PLAYBACK_PARAM* param)
{
    if (!param)
        return -1;
    std::lock_guard<std::mutex> lock(m_paramMutex);
    m_params[sessionId] = *param;
    return 0;
}

int CPlaybackStore::GetPlaybackParam(int sessionId, PLAYBACK_PARAM* out) const
{
    std::lock_guard<std::mutex> lock(m_paramMutex);
    const auto it = m_params.find(sessionId);
    if (it == m_params.end() || !out)
        return -1;
    *out = it->second;
    return 0;
}

// change runs under m_paramMutex and must not call the playback-param methods, which lock it
// again.
int CPlaybackStore::ModifyPlaybackParam(int sessionId,
                                        const std::function<void(PLAYBACK_PARAM&)>& change)
{
    std::lock_guard<std::mutex> lock(m_paramMutex);
    const auto it = m_params.find(sessionId);
    if (it == m_params.end())
        return -1;
    change(it->second);
    return 0;
}

int CPlaybackStore::RemovePlaybackParam(int sessionId)
{
    std::lock_guard<std::mutex> lock(m_paramMutex);
    return m_params.erase(sessionId) ? 0 : -1;
}

void CPlaybackStore::SetFileInfo(int windowIndex, const PLAYBACK_FILE_INFO& info)
{
    std::lock_guard<std::mutex> lock(m_fileInfoMutex);
    m_fileInfos[windowIndex] = info;
}

int CPlaybackStore::GetFileInfo(int windowIndex, PLAYBACK_FILE_INFO* out) const
{
    std::lock_guard<std::mutex> lock(m_fileInfoMutex);
    const auto it = m_fileInfos.find(windowIndex);
    // An unknown window and a null out both give -1.
    if (it == m_fileInfos.end() || !out)
        return -1;
    *out = it->second;
    return 0;
}
