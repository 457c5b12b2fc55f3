/*
 * Owns the live sessions in a map and hands out plain pointers to them. Callers acquire the lock
 * once, pass it to each operation and keep it while they use the result, because removing,
 * replacing or clearing destroys the session behind the pointer.
 */
#include "app/bus/realplay/SessionTable.h"

#include "app/media/RealPlaySession.h"

#include <cassert>

CSessionTable::CSessionTable() = default;

CSessionTable::~CSessionTable() = default;

// Device 12, channel 3 gives "12:3". The colon keeps it apart from device 1, channel 23.
std::string CSessionTable::Key(int deviceId, int channel)
{
    return std::to_string(deviceId) + ':' + std::to_string(channel);
}

void CSessionTable::Check(const Lock& lock) const
{
    // Checks for a held lock on this very mutex, in builds with asserts only; the cast below
    // avoids an unused-parameter warning in the others.
    assert(lock.owns_lock() && lock.mutex() == &m_mutex);
    (void)lock;
}

CRealPlaySession* CSessionTable::FindSession(const Lock& lock, const std::string& key) const
{
    Check(lock);
    const auto found = m_sessions.find(key);
    return found == m_sessions.end() ? nullptr : found->second.get();
}

CRealPlaySession* CSessionTable::FindSessionByStream(const Lock& lock, int protocolId, int streamHandle) const
{
    Check(lock);
    // Sessions without an open stream have handle 0, so a search for 0 would match one of them.
    if (streamHandle == 0)
        return nullptr;
    for (const auto& entry : m_sessions) {
        CRealPlaySession* session = entry.second.get();
        if (session->StreamHandle() == streamHandle && session->ProtocolId() == protocolId)
            return session;
    }
    return nullptr;
}

CRealPlaySession* CSessionTable::AddSession(const Lock& lock, const std::string& key,
                                            std::unique_ptr<CRealPlaySession> session)
{
    Check(lock);
    std::unique_ptr<CRealPlaySession>& slot = m_sessions[key];
    slot = std::move(session);
    return slot.get();
}

void CSessionTable::RemoveSession(const Lock& lock, const std::string& key)
{
    Check(lock);
    m_sessions.erase(key);
}

void CSessionTable::ClearSessions(const Lock& lock)
{
    Check(lock);
    m_sessions.clear();
}

const std::map<std::string, std::unique_ptr<CRealPlaySession>>& CSessionTable::Sessions(const Lock& lock) const
{
    Check(lock);
    // The reference is to the live map, so it may be used only while the lock is held.
    return m_sessions;
}
