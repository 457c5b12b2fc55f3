// The adapters' callbacks (lost connections, device messages) and the passes that work off
// what they deliver.
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <string>

// The user pointer must lead to an AdapterContext that lives as long as the adapter can call back.
void CLoginDeviceMdl::OnConnectionLost(int login, const char*, int, void* user)
{
    if (user == nullptr)
        return;
    const auto* context = static_cast<const AdapterContext*>(user);
    context->module->ConnectionLost(context->protocolId, login);
}

void CLoginDeviceMdl::ConnectionLost(int protocolId, int login)
{
    CDataCenter* center = m_env.center;
    if (const int deviceId = DeviceForHandle(protocolId, login)) {
        std::string address;
        center->EditDevice(deviceId, [&address](DEVICE_INFO& record) {
            address.assign(record.Adress, strnlen(record.Adress, sizeof record.Adress));
        });
        const std::string line = "-----------------------------The device is disconnected-----" +
                                 std::to_string(login) + "--" + address;
        platform::DebugOutput(line.c_str());
        // The handle stays in the record here; only the state changes, and the notice carries the
        // handle.
        center->SetDeviceState(deviceId, core::kDeviceOffline);
        SendNotify(NOTIFY_LOGIN_STATE, deviceId, login);
        return;
    }
    // No device is logged in under this handle, so it may be a configuration session, whose loss
    // leaves the device state alone and sends no notice.
    if (DEVICE_INFO* device = center->FindDeviceByConfigHandle(protocolId, login)) {
        const int deviceId = device->ID;
        device->Release();
        center->EditDevice(deviceId, [login](DEVICE_INFO& record) {
            // Checked again because the record may have received a new handle since the search.
            if (record.ConfigHandle == login)
                record.ConfigHandle = 0;
        });
    }
}

void CLoginDeviceMdl::OnDeviceMessage(int login, int type, const void* data, int length, void* user)
{
    if (user == nullptr)
        return;
    const auto* context = static_cast<const AdapterContext*>(user);
    context->module->QueueMessage(context->protocolId, MakeDeviceMessage(login, type, data, length));
}

void CLoginDeviceMdl::QueueMessage(int protocolId, DEVICE_MESSAGE message)
{
    // The id is resolved on arrival, so the queued message stays with its device even if the
    // handle is given out again later.
    message.DeviceId = DeviceForHandle(protocolId, message.LoginHandle);
    if (message.DeviceId != 0)
        m_messages.Push(message);
}

// The handle map is only a hint and the record decides: an entry whose device has since logged in
// under another handle fails the check, and a search of the data center then looks for the owner
// and renews the map.
int CLoginDeviceMdl::DeviceForHandle(int protocolId, int login)
{
    // Records without a login hold handle 0, so a search for 0 could match one of them.
    if (login == 0)
        return 0;
    const int hint = m_handles.Find(protocolId, login);
    // One captured address keeps the check inside std::function's own storage: this runs for
    // every device message.
    struct Check {
        int protocolId;
        int login;
        bool current;
    } check{protocolId, login, false};
    if (hint != 0) {
        m_env.center->EditDevice(hint, [&check](DEVICE_INFO& record) {
            check.current = record.DevFac == check.protocolId && record.LoginHandle == check.login;
        });
    }
    if (check.current)
        return hint;
    DEVICE_INFO* device = m_env.center->FindDeviceByLoginHandle(protocolId, login);
    if (device == nullptr)
        return 0;
    const int deviceId = device->ID;
    device->Release();
    m_handles.Set(protocolId, login, deviceId);
    return deviceId;
}

bool CLoginDeviceMdl::ProcessDeviceMessage()
{
    DEVICE_MESSAGE message;
    if (!m_messages.Pop(&message))
        return false;
    // The notice gets the time of processing, not of arrival.
    m_alarms.ProcessMessage(message, m_env.clock.now());
    return true;
}

void CLoginDeviceMdl::StatusPass()
{
    m_alarms.StatusPass(m_env.clock.now());
}
