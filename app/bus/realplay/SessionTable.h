#pragma once
// The real-time module's live sessions, one per device channel, keyed "<device id>:<channel>".
// One non-recursive mutex guards the table and the work on the sessions found in it: every
// operation takes the caller's lock as proof, and the caller keeps it until it has finished
// with the session it found, so no session is destroyed while another thread uses it.
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CRealPlaySession;

class CSessionTable {
public:
    using Lock = std::unique_lock<std::mutex>;

    CSessionTable();
    ~CSessionTable();
    CSessionTable(const CSessionTable&) = delete;
    CSessionTable& operator=(const CSessionTable&) = delete;

    Lock Acquire() { return Lock(m_mutex); }

    static std::string Key(int deviceId, int channel);

    CRealPlaySession* FindSession(const Lock& lock, const std::string& key) const;
    // The first session, in key order, whose open stream came from that adapter with that
    // handle; vendor libraries number their streams on their own, so the handle alone names none.
    CRealPlaySession* FindSessionByStream(const Lock& lock, int protocolId, int streamHandle) const;
    // Stores the session under the key, destroying one stored there before.
    CRealPlaySession* AddSession(const Lock& lock, const std::string& key, std::unique_ptr<CRealPlaySession> session);
    void RemoveSession(const Lock& lock, const std::string& key);
    void ClearSessions(const Lock& lock);

    // The sessions in key order, for passes over all of them.
    const std::map<std::string, std::unique_ptr<CRealPlaySession>>& Sessions(const Lock& lock) const;

private:
    void Check(const Lock& lock) const;

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<CRealPlaySession>> m_sessions;
};
