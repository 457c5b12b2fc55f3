/*
 * Resolves a device id into what a handler needs: a counted record, a private copy of its fields,
 * an adapter and a login handle. The constructor takes the reference and the destructor gives it
 * back, so an instance lives on the handler's stack. Handle lookups go back to the live record,
 * because the copy does not follow later changes.
 */
#include "app/bus/configure/ConfigureDevice.h"

#include "app/bus/configure/LoginInfo.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"

#include <cstring>
#include <string>

CConfigureDevice::CConfigureDevice(CDataCenter* center, CSdkManager* sdk, int deviceId)
    : m_center(center)
{
    m_record = center->FindDevice(deviceId);
    if (m_record == nullptr)
        return;
    center->EditDevice(deviceId, [this](DEVICE_INFO& record) { m_copy = record; });
    // A caller that needs just the record's fields may pass no manager; IsUsable is then false
    // while Exists still holds.
    m_adapter = sdk != nullptr ? sdk->GetNetSdk(m_copy.DevFac) : nullptr;
}

CConfigureDevice::~CConfigureDevice()
{
    if (m_record != nullptr)
        m_record->Release();
}

int CConfigureDevice::ConfigLoginHandle()
{
    // Both conditions are needed for a separate configuration login: the device's flag is set and
    // its address is a cloud id.
    if (m_copy.CfgLoginFlag == 0 || m_copy.bIp != core::kAddressCloud)
        return m_copy.LoginHandle;
    int handle = 0;
    m_center->EditDevice(m_copy.ID, [&handle](DEVICE_INFO& record) { handle = record.ConfigHandle; });
    // A handle stored by an earlier handler is reused. Without an adapter no login can be made, so
    // 0 goes back.
    if (handle != 0 || m_adapter == nullptr)
        return handle;

    LOGIN_DEVICE_INFO info;
    std::memset(&info, 0, sizeof info);
    const std::string address = FieldText(m_copy.Adress);
    const std::string user = FieldText(m_copy.UserName);
    const std::string password = FieldText(m_copy.PassWord);
    handle = m_adapter->Qelv_LoginDevice(address.c_str(), m_copy.Port, user.c_str(), password.c_str(), &info,
                                         kQelvLoginConfig);
    // A failed login stores nothing, so the next request tries again.
    if (handle != 0)
        m_center->EditDevice(m_copy.ID, [handle](DEVICE_INFO& record) { record.ConfigHandle = handle; });
    return handle;
}

QString PtzChannelKey(int deviceId, int channel)
{
    // Device 12, channel 3 gives "12:3".
    return QStringLiteral("%1:%2").arg(deviceId).arg(channel);
}

bool ResolveBuffer(CHandleTable* handles, int32_t key, bool optional, void** buffer)
{
    *buffer = nullptr;
    // Key 0 never reaches the table: it succeeds with a null buffer when optional and fails
    // otherwise.
    if (key == 0)
        return optional;
    *buffer = handles != nullptr ? handles->Resolve(key) : nullptr;
    return *buffer != nullptr;
}
