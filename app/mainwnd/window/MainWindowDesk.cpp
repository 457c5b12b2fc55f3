/*
 * Passes device, group and command requests on to the main window and tells listeners when the
 * device list may have changed. It registers itself as the device desk, so callers reach the
 * window without knowing it. Adding or modifying a device and adding a group signal only on result
 * 0, while deletions and group edits signal whatever the result.
 */
#include "app/mainwnd/window/MainWindowDesk.h"

#include "app/mainwnd/window/MainWidget.h"

// The window is also the QObject parent, so it deletes the desk.
CMainWindowDesk::CMainWindowDesk(CMainWidget* window) : QObject(window), m_window(window)
{
    devices::SetDeviceDesk(this);
}

CMainWindowDesk::~CMainWindowDesk()
{
    // Unregisters only itself: a desk registered later stays in place.
    if (devices::GetDeviceDesk() == this)
        devices::SetDeviceDesk(nullptr);
}

int CMainWindowDesk::AddDevice(DEVICE_INFO device)
{
    const int result = m_window->AddDevice(device);
    if (result == 0)
        emit sig_devicesChanged();
    return result;
}

int CMainWindowDesk::ModifyDevice(DEVICE_INFO device)
{
    const int result = m_window->ModifyDevice(device);
    if (result == 0)
        emit sig_devicesChanged();
    return result;
}

void CMainWindowDesk::DeleteDevice(DEVICE_INFO device)
{
    m_window->DeleteDevice(device);
    emit sig_devicesChanged();
}

int CMainWindowDesk::AddGroup(ORG_INFO* group)
{
    const int result = m_window->AddGroup(group);
    if (result == 0)
        emit sig_devicesChanged();
    return result;
}

int CMainWindowDesk::EditGroup(ORG_INFO group)
{
    const int result = m_window->EditGroup(group);
    emit sig_devicesChanged();
    return result;
}

int CMainWindowDesk::DeleteGroup(ORG_INFO group)
{
    const int result = m_window->DeleteGroup(group);
    emit sig_devicesChanged();
    return result;
}

int CMainWindowDesk::PostCommand(COMMAND_MSG* msg)
{
    return m_window->PostCommand(msg);
}

void CMainWindowDesk::ShowTipMessage(const QString& text, bool show)
{
    m_window->ShowTipMessage(text, show);
}
