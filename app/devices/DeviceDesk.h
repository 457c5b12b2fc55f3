#pragma once
// What the device pages need of the main window: its device and group mediator, its command post
// and its corner notice. The main window registers itself while it lives; tests register a
// recorder. Without one the pages change nothing.
#include "app/core/records/BusRecords.h"
#include "app/core/records/DeviceRecords.h"

#include <QString>

namespace devices {

class IDeviceDesk {
public:
    virtual ~IDeviceDesk() = default;
    virtual int AddDevice(DEVICE_INFO device) = 0;
    virtual int ModifyDevice(DEVICE_INFO device) = 0;
    virtual void DeleteDevice(DEVICE_INFO device) = 0;
    virtual int AddGroup(ORG_INFO* group) = 0;
    virtual int EditGroup(ORG_INFO group) = 0;
    virtual int DeleteGroup(ORG_INFO group) = 0;
    virtual int PostCommand(COMMAND_MSG* msg) = 0;
    virtual void ShowTipMessage(const QString& text, bool show) = 0;
};

void SetDeviceDesk(IDeviceDesk* desk);
IDeviceDesk* GetDeviceDesk();

}  // namespace devices
