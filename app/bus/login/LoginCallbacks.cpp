// The adapters' callbacks (lost connections, device messages) and the passes that work off
// what they deliver.
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <string>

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
    if (DEVICE_INFO* device = center->FindDeviceByLoginHandle(protocolId, login)) {
        const int deviceId = device->ID;
        device->Release();
        std::string address;
        center->EditDevice(deviceId, [&address](DEVICE_INFO& record) {
            address.assign(record.Adress, strnlen(record.Adress, sizeof record.Adress));
        });
        const std::string line = "-----------------------------The device is disconnected-----" +
                                 std::to_string(login) + "--" + address;
        platform::DebugOutput(line.c_str());
        center->SetDeviceState(deviceId, core::kDeviceOffline);
        SendNotify(NOTIFY_LOGIN_STATE, deviceId, login);
        return;
    }
    if (DEVICE_INFO* device = center->FindDeviceByConfigHandle(protocolId, login)) {
        const int deviceId = device->ID;
        device->Release();
        center->EditDevice(deviceId, [login](DEVICE_INFO& record) {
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

void CLoginDeviceMdl::QueueMessage(int protocolId, const DEVICE_MESSAGE& message)
{
    DEVICE_INFO* device = m_env.center->FindDeviceByLoginHandle(protocolId, message.LoginHandle);
    if (device == nullptr)
        return;
    DEVICE_MESSAGE queued = message;
    queued.DeviceId = device->ID;
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
        m_messages.push_back(queued);
    }
    device->Release();
}

bool CLoginDeviceMdl::ProcessDeviceMessage()
{
    DEVICE_MESSAGE message;
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
        if (m_messages.empty())
            return false;
        message = m_messages.front();
        m_messages.pop_front();
    }
    m_alarms.ProcessMessage(message, m_env.clock.now());
    return true;
}

void CLoginDeviceMdl::StatusPass()
{
    m_alarms.StatusPass(m_env.clock.now());
}
