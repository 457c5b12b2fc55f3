/*
 * Finds devices by a handle together with the protocol it belongs to, and changes a device in
 * place while the device table is locked.
 */
#include "app/core/DataCenter.h"

namespace {

struct AdapterHandle {
    int protocolId;
    int handle;
};

bool MatchAdapterLogin(const DEVICE_INFO& device, const void* key)
{
    const auto* k = static_cast<const AdapterHandle*>(key);
    return device.DevFac == k->protocolId && device.LoginHandle == k->handle;
}

bool MatchAdapterConfig(const DEVICE_INFO& device, const void* key)
{
    const auto* k = static_cast<const AdapterHandle*>(key);
    return device.DevFac == k->protocolId && device.ConfigHandle == k->handle;
}

}  // namespace

DEVICE_INFO* CDataCenter::FindDeviceByLoginHandle(int protocolId, int handle)
{
    // Without this check a zero handle would match a device of the protocol whose handle field is
    // still 0.
    if (handle == 0)
        return nullptr;
    const AdapterHandle key{protocolId, handle};
    return FindFirst(MatchAdapterLogin, &key);
}

DEVICE_INFO* CDataCenter::FindDeviceByConfigHandle(int protocolId, int handle)
{
    if (handle == 0)
        return nullptr;
    const AdapterHandle key{protocolId, handle};
    return FindFirst(MatchAdapterConfig, &key);
}

// The callback runs under the recursive device lock, so it may call the lookups on the same
// thread. False means the id is unknown and nothing was called.
bool CDataCenter::EditDevice(int id, const std::function<void(DEVICE_INFO&)>& edit)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto found = m_devices.find(id);
    if (found == m_devices.end())
        return false;
    edit(*found->second);
    return true;
}
