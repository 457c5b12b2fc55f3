#pragma once
// A device record found by id, held (one reference) until the holder goes out of scope.
#include "app/core/DataCenter.h"
#include "app/core/records/DeviceRecords.h"

#include <QString>

class CDeviceRef {
public:
    CDeviceRef(CDataCenter& center, int id) : m_device(center.FindDevice(id)) {}
    ~CDeviceRef()
    {
        if (m_device != nullptr)
            m_device->Release();
    }
    CDeviceRef(const CDeviceRef&) = delete;
    CDeviceRef& operator=(const CDeviceRef&) = delete;

    explicit operator bool() const { return m_device != nullptr; }
    DEVICE_INFO* operator->() const { return m_device; }
    DEVICE_INFO& operator*() const { return *m_device; }

    // 1 for the device types shown as one node in the tree.
    int SingleNode() const { return m_device != nullptr && (m_device->DevType == 2 || m_device->DevType == 3) ? 1 : 0; }
    // The name the user gave, or the address when there is none.
    QString DisplayName() const
    {
        if (m_device == nullptr)
            return QString();
        return QString::fromUtf8(m_device->DevName[0] != '\0' ? m_device->DevName : m_device->Adress);
    }

private:
    DEVICE_INFO* m_device;
};
