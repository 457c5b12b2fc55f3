#pragma once
// The device a configuration request names, held for the length of one handler: a reference on
// the data center's record (released on every path), a copy of its fields taken under the
// device lock, and the adapter of its protocol id.
#include "app/core/records/DeviceRecords.h"

#include <QString>

#include <cstdint>

class CDataCenter;
class CHandleTable;
class CNetSdkInterface;
class CSdkManager;

class CConfigureDevice {
public:
    CConfigureDevice(CDataCenter* center, CSdkManager* sdk, int deviceId);
    ~CConfigureDevice();
    CConfigureDevice(const CConfigureDevice&) = delete;
    CConfigureDevice& operator=(const CConfigureDevice&) = delete;

    // False when the device or its adapter is missing.
    bool IsUsable() const { return m_record != nullptr && m_adapter != nullptr; }
    // False when the device is missing; a device without an adapter still has its record.
    bool Exists() const { return m_record != nullptr; }
    const DEVICE_INFO& Record() const { return m_copy; }
    CNetSdkInterface* Adapter() const { return m_adapter; }
    // The handle of the configuration handlers: for a cloud-id device that asks for a
    // configuration login, that login (made now when there is none yet, and stored); else the
    // device's login handle. 0 when there is none.
    int ConfigLoginHandle();

private:
    CDataCenter* m_center;
    DEVICE_INFO* m_record = nullptr;
    DEVICE_INFO m_copy;
    CNetSdkInterface* m_adapter = nullptr;
};

// The key of a channel in the data center's PTZ tables: "device:channel".
QString PtzChannelKey(int deviceId, int channel);

// The sender's buffer behind a key of the handle table; key 0 stands for no buffer when
// `optional`. False when the key resolves to nothing.
bool ResolveBuffer(CHandleTable* handles, int32_t key, bool optional, void** buffer);
