/*
 * Keeps the devices waiting for a login in a deque and spaces out their retries: a caller takes an
 * entry from the front or by device id, counts the visit and appends it again.
 */
#include "app/bus/login/AutoLoginQueue.h"

#include "app/bus/BusConstants.h"

#include <algorithm>

void BumpRetry(AUTO_LOGIN_ENTRY& entry)
{
    // Both counters move on every call: Tries stops at its limit, while Cycle wraps to 1 and never
    // returns to 0. With a cycle of 3 it would run 0, 1, 2, 3, 1.
    entry.Tries = std::min(entry.Tries + 1, kAutoLoginTries);
    ++entry.Cycle;
    if (entry.Cycle > kAutoLoginCycle)
        entry.Cycle = 1;
}

bool IsLoginVisit(const AUTO_LOGIN_ENTRY& entry)
{
    return entry.Tries < kAutoLoginTries || entry.Cycle % kAutoLoginCycle == 0;
}

bool CAutoLoginQueue::Add(int deviceId)
{
    if (Contains(deviceId))
        return false;
    m_entries.push_back(AUTO_LOGIN_ENTRY{deviceId, 0, 0});
    return true;
}

bool CAutoLoginQueue::Take(int deviceId, AUTO_LOGIN_ENTRY* entry)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [deviceId](const AUTO_LOGIN_ENTRY& e) { return e.DeviceId == deviceId; });
    if (found == m_entries.end())
        return false;
    if (entry != nullptr)
        *entry = *found;
    m_entries.erase(found);
    return true;
}

bool CAutoLoginQueue::TakeFront(AUTO_LOGIN_ENTRY* entry)
{
    if (m_entries.empty())
        return false;
    *entry = m_entries.front();
    m_entries.pop_front();
    return true;
}

// Does not look for duplicates, so it is meant for an entry just taken out.
void CAutoLoginQueue::Append(const AUTO_LOGIN_ENTRY& entry)
{
    m_entries.push_back(entry);
}

bool CAutoLoginQueue::Contains(int deviceId) const
{
    return Find(deviceId, nullptr);
}

bool CAutoLoginQueue::Find(int deviceId, AUTO_LOGIN_ENTRY* entry) const
{
    for (const AUTO_LOGIN_ENTRY& e : m_entries) {
        if (e.DeviceId == deviceId) {
            if (entry != nullptr)
                *entry = e;
            return true;
        }
    }
    return false;
}
