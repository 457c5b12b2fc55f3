#pragma once
// The main window as the device pages see it: its mediator, its command post and its corner
// notice. Registered while it lives; it tells the live tree when the device list changed.
#include "app/devices/DeviceDesk.h"

#include <QObject>

class CMainWidget;

class CMainWindowDesk : public QObject, public devices::IDeviceDesk {
    Q_OBJECT
public:
    explicit CMainWindowDesk(CMainWidget* window);
    ~CMainWindowDesk() override;

    int AddDevice(DEVICE_INFO device) override;
    int ModifyDevice(DEVICE_INFO device) override;
    void DeleteDevice(DEVICE_INFO device) override;
    int AddGroup(ORG_INFO* group) override;
    int EditGroup(ORG_INFO group) override;
    int DeleteGroup(ORG_INFO group) override;
    int PostCommand(COMMAND_MSG* msg) override;
    void ShowTipMessage(const QString& text, bool show) override;

signals:
    // A device or group was added, changed or removed through the pages.
    void sig_devicesChanged();

private:
    CMainWidget* m_window;
};
