/*
 * Maps an adapter's login handle to a device id, with a mutex taken in each public call.
 */
#include "app/bus/login/LoginHandleIndex.h"

int64_t CLoginHandleIndex::Key(int protocolId, int handle)
{
    // The unsigned cast keeps a negative handle from spilling into the protocol half. Protocol 2
    // with handle 5 gives 0x200000005.
    return (static_cast<int64_t>(protocolId) << 32) | static_cast<uint32_t>(handle);
}

void CLoginHandleIndex::Set(int protocolId, int handle, int deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices[Key(protocolId, handle)] = deviceId;
}

void CLoginHandleIndex::RemoveDevice(int deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The map is ordered by handle, not by device, so the whole of it is searched.
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (it->second == deviceId)
            it = m_devices.erase(it);
        else
            ++it;
    }
}

int CLoginHandleIndex::Find(int protocolId, int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_devices.find(Key(protocolId, handle));
    return found == m_devices.end() ? 0 : found->second;
}
