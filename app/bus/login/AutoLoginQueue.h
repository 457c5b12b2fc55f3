#pragma once
// The auto-login retry queue: devices waiting for a background login, first in first out, one
// entry per device. Not locked itself: the login module guards it with its queue mutex.
#include <cstddef>
#include <deque>

struct AUTO_LOGIN_ENTRY {
    int DeviceId;
    int Tries;  // failed attempts, at most kAutoLoginTries
    int Cycle;  // visits after the tries are used up: 0 when queued, then 1 to kAutoLoginCycle
};

// Counts one more visit: a failed try while tries remain, else a step of the cycle.
void BumpRetry(AUTO_LOGIN_ENTRY& entry);
// Whether this visit tries a login: the first tries, then every kAutoLoginCycle-th visit.
bool IsLoginVisit(const AUTO_LOGIN_ENTRY& entry);

class CAutoLoginQueue {
public:
    // Appends {device, 0, 0} unless the device is queued; false when it was.
    bool Add(int deviceId);
    // Takes the device's entry out; false when it has none.
    bool Take(int deviceId, AUTO_LOGIN_ENTRY* entry);
    bool TakeFront(AUTO_LOGIN_ENTRY* entry);
    void Append(const AUTO_LOGIN_ENTRY& entry);
    bool Contains(int deviceId) const;
    bool Find(int deviceId, AUTO_LOGIN_ENTRY* entry) const;
    size_t Size() const { return m_entries.size(); }

private:
    std::deque<AUTO_LOGIN_ENTRY> m_entries;
};
