/*
 * Holds per-device and per-channel runtime state in maps, each guarded by a mutex of its own, and
 * hands out copies, so no caller keeps a reference into a map. Device-wide data is keyed by device
 * id, while play states use a text key, so a change to a whole device has to walk the full
 * play-state map. GetOnlineDeviceValue combines two of the maps, reading the login state first and
 * the screen division second.
 */
#include "app/core/DataCenter.h"

#include "app/core/CoreConstants.h"

namespace {

// A play-state key "<id>:<channel>" belongs to device `devId` when it begins with "<id>:".
bool KeyBelongsTo(const QString& key, int devId)
{
    // The colon ends the number: device 1 gives "1:", which matches "1:3" but not "12:3".
    const QString prefix = QString::number(devId) + QLatin1Char(':');
    return key.startsWith(prefix);
}

}  // namespace

int CDataCenter::GetDeviceState(int id)
{
    std::lock_guard<std::mutex> lock(m_loginStateLock);
    auto found = m_loginStates.find(id);
    // An id without an entry reads as logged out, so removing a state has the same effect for
    // readers as storing that value.
    return found == m_loginStates.end() ? core::kDeviceLoggedOut : found->second;
}

void CDataCenter::SetDeviceState(int id, int state)
{
    std::lock_guard<std::mutex> lock(m_loginStateLock);
    m_loginStates[id] = state;
}

void CDataCenter::RemoveDeviceState(int id)
{
    std::lock_guard<std::mutex> lock(m_loginStateLock);
    m_loginStates.erase(id);
}

void CDataCenter::ClearDeviceState(int id)
{
    // The locks are taken one after another and never nested, so no lock order arises; another
    // thread may see the device partly cleared.
    RemoveDeviceState(id);
    {
        std::lock_guard<std::mutex> lock(m_talkLock);
        m_talkCaps.erase(id);
    }
    {
        std::lock_guard<std::mutex> lock(m_channelNameLock);
        m_channelNames.erase(id);
    }
    std::lock_guard<std::mutex> lock(m_playStateLock);
    for (auto it = m_playStates.begin(); it != m_playStates.end();) {
        // erase returns the following iterator, so only the other branch advances.
        if (KeyBelongsTo(it->first, id))
            it = m_playStates.erase(it);
        else
            ++it;
    }
}

bool CDataCenter::GetChannelPlayState(const QString& key, CHANNEL_PLAY_STATE& state)
{
    std::lock_guard<std::mutex> lock(m_playStateLock);
    auto found = m_playStates.find(key);
    if (found == m_playStates.end())
        return false;
    // Copied while the lock is held; on a miss `state` keeps what the caller put there.
    state = found->second;
    return true;
}

void CDataCenter::SetChannelPlayState(const QString& key, const CHANNEL_PLAY_STATE& state)
{
    std::lock_guard<std::mutex> lock(m_playStateLock);
    m_playStates[key] = state;
}

void CDataCenter::SetDeviceChannelsPlayState(int devId, int status, int openMode, int streamMask,
                                             int lastOpenBack)
{
    std::lock_guard<std::mutex> lock(m_playStateLock);
    for (auto& entry : m_playStates) {
        // Only channels that already have an entry are changed; none is created here.
        if (!KeyBelongsTo(entry.first, devId))
            continue;
        entry.second.status = status;
        entry.second.OpenMode = openMode;
        entry.second.StreamMask = streamMask;
        entry.second.laseOpenBack = lastOpenBack;
    }
}

void CDataCenter::SetDecoderScreenDiv(int devId, int division)
{
    std::lock_guard<std::mutex> lock(m_screenDivLock);
    m_screenDivs[devId] = division;
}

int CDataCenter::GetOnlineDeviceValue(int devId)
{
    // GetDeviceState frees its lock before the next one is taken. A result of 0 means either not
    // online or no division stored.
    if (GetDeviceState(devId) != core::kDeviceOnline)
        return 0;
    std::lock_guard<std::mutex> lock(m_screenDivLock);
    auto found = m_screenDivs.find(devId);
    return found == m_screenDivs.end() ? 0 : found->second;
}
