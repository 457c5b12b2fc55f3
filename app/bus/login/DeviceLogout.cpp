// Logging devices out: reconnect after a loss, a deleted device, a normal logout, a device
// reported offline, and every device at shutdown.
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/bus/BusConstants.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/sdk/SdkManager.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <string>

// Param5 holds a login handle or 0. The reconnect code is tested first, because with any other
// nonzero handle SubType is read as a protocol id.
void CLoginDeviceMdl::LogoutDevice(const MODULE_MSG& msg)
{
    if (msg.Param5 != 0 && msg.SubType == kLogoutReconnect)
        Reconnect(msg.DeviceID, msg.Param5);
    else if (msg.Param5 != 0)
        LogoutDeleted(msg.DeviceID, msg.SubType, msg.Param5);  // SubType: the deleted device's protocol id
    else
        LogoutNormal(msg.DeviceID);
}

void CLoginDeviceMdl::Reconnect(int deviceId, int lostHandle)
{
    DEVICE_INFO device;
    if (!CopyLoggedInDevice(deviceId, &device))
        return;
    CNetSdkInterface* adapter = AdapterFor(device.DevFac);
    if (adapter == nullptr || device.LoginHandle == 0)
        return;
    // Logs out the handle named in the message, which need not be the one now in the record.
    adapter->Qelv_Logout(lostHandle);
    ClearLogin(deviceId, core::kDeviceOffline);
    m_env.center->SetDeviceChannelsPlayState(deviceId, 0, 0, 0, 1);
    {
        // The lock covers only the queue, and Add keeps the counters of a device already waiting.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.Add(deviceId);
    }
    // Only motion dwells until the next login resets the state with the adapter's own types.
    m_alarms.Reset(deviceId);
}

// Works from the message's values alone and reads no device record, so it still runs after the
// record is gone.
void CLoginDeviceMdl::LogoutDeleted(int deviceId, int protocolId, int handle)
{
    if (CNetSdkInterface* adapter = AdapterFor(protocolId))
        adapter->Qelv_Logout(handle);
    platform::DebugOutput(
        ("-----------------------delete device--------Logout device-----" + std::to_string(handle)).c_str());
    m_alarms.Remove(deviceId);
    m_handles.RemoveDevice(deviceId);
}

void CLoginDeviceMdl::LogoutNormal(int deviceId)
{
    DEVICE_INFO device;
    if (!CopyLoggedInDevice(deviceId, &device))
        return;
    if (CNetSdkInterface* adapter = AdapterFor(device.DevFac))
        adapter->Qelv_Logout(device.LoginHandle);
    platform::DebugOutput(("-----------------------normal loginout device--------Logout device-----0--" +
                           std::string(device.Adress, strnlen(device.Adress, sizeof device.Adress)))
                              .c_str());
    // The logged-out state set here makes a repeated request return at the check above.
    ClearLogin(deviceId, core::kDeviceLoggedOut);
    SendNotify(NOTIFY_LOGIN_STATE, deviceId, 0);
    m_alarms.Reset(deviceId);
}

void CLoginDeviceMdl::MarkOffline(int deviceId)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // A queued device is left to the login retries and gets no further notice from here.
    if (m_queue.Contains(deviceId))
        return;
    int handle = 0;
    // The edit only reads the handle, which stays in the record for a later logout.
    if (!m_env.center->EditDevice(deviceId, [&handle](DEVICE_INFO& record) { handle = record.LoginHandle; }) ||
        handle == 0)
        return;
    m_env.center->SetDeviceState(deviceId, core::kDeviceOffline);
    SendNotify(NOTIFY_LOGIN_STATE, deviceId, handle);
}

void CLoginDeviceMdl::LogoutAll()
{
    CDataCenter* center = m_env.center;
    if (center == nullptr || m_env.sdk == nullptr)
        return;
    for (DEVICE_INFO* device = center->FirstDevice(); device != nullptr; device = center->NextDevice()) {
        DEVICE_INFO copy;
        CopyDevice(device->ID, &copy);
        // The reference is given back before the logouts, so every path below, including the
        // continue, is covered.
        device->Release();
        CNetSdkInterface* adapter = AdapterFor(copy.DevFac);
        if (adapter == nullptr)
            continue;
        if (copy.LoginHandle != 0)
            adapter->Qelv_Logout(copy.LoginHandle);
        // The configuration handle is a separate session and needs its own logout.
        if (copy.ConfigHandle != 0)
            adapter->Qelv_Logout(copy.ConfigHandle);
    }
}

bool CLoginDeviceMdl::CopyDevice(int deviceId, DEVICE_INFO* copy)
{
    return m_env.center->EditDevice(deviceId, [copy](DEVICE_INFO& record) { *copy = record; });
}

bool CLoginDeviceMdl::CopyLoggedInDevice(int deviceId, DEVICE_INFO* copy)
{
    // An offline device passes this test; only the logged-out state fails it.
    return CopyDevice(deviceId, copy) && m_env.center->GetDeviceState(deviceId) != core::kDeviceLoggedOut;
}

CNetSdkInterface* CLoginDeviceMdl::AdapterFor(int protocolId) const
{
    return m_env.sdk != nullptr ? m_env.sdk->GetNetSdk(protocolId) : nullptr;
}

// If DeviceForHandle enters the old handle again between the first two steps, that entry later
// fails its check against the zeroed record.
void CLoginDeviceMdl::ClearLogin(int deviceId, int state)
{
    m_handles.RemoveDevice(deviceId);
    m_env.center->EditDevice(deviceId, [](DEVICE_INFO& record) { record.LoginHandle = 0; });
    m_env.center->SetDeviceState(deviceId, state);
}
