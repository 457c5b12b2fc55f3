// The main window as mediator: the device and group pages call these; the rules live in
// CDeviceMediator, and the main window turns its reports into signals for the views.
#include "app/mainwnd/window/MainWidget.h"

#include "app/mainwnd/mediator/DeviceLinks.h"

// The record comes by value, so whatever the mediator changes in it stays out of the caller's
// copy. The return code is the mediator's own, unchanged.
int CMainWidget::AddDevice(DEVICE_INFO device)
{
    return m_mediator->AddDevice(device);
}

int CMainWidget::ModifyDevice(DEVICE_INFO device)
{
    return m_mediator->ModifyDevice(device);
}

void CMainWidget::DeleteDevice(DEVICE_INFO device)
{
    m_mediator->DeleteDevice(device);
}

// Unlike EditGroup and DeleteGroup this takes a pointer, so changes the mediator makes to the
// group reach the caller.
int CMainWidget::AddGroup(ORG_INFO* group)
{
    return m_mediator->AddGroup(group);
}

int CMainWidget::EditGroup(ORG_INFO group)
{
    return m_mediator->EditGroup(group);
}

int CMainWidget::DeleteGroup(ORG_INFO group)
{
    return m_mediator->DeleteGroup(group);
}

void CMainWidget::LoginAllDevices()
{
    m_mediator->LoginAllDevices();
}

void CMainWidget::DeviceAdded(long deviceId)
{
    emit sig_AddDevice(deviceId);
}

void CMainWidget::DeviceDeleted(long deviceId, long groupId)
{
    emit sig_DelDevice(deviceId, groupId);
}

// One report fans out to the user-device model, the live tree and the business page; the last two
// are connected only once their pages have been built.
void CMainWidget::DeviceUpdated(long deviceId)
{
    emit sig_UpdateDevice(deviceId);
}

void CMainWidget::GroupAdded(long groupId)
{
    emit sig_AddGroupOrg(groupId);
}

void CMainWidget::GroupDeleted(long groupId)
{
    emit sig_DelGroupOrg(groupId);
}

void CMainWidget::GroupEdited(long groupId)
{
    emit sig_EditGroupOrg(groupId);
}

// The item is passed on as an opaque pointer and never dereferenced here.
void CMainWidget::TreeItemDeleted(void* item, bool withParent)
{
    emit sig_DelDevTreeItem(item, withParent);
}

void CMainWidget::DeviceToPlayback(long deviceId, int type)
{
    emit sig_insertDeviceToPlaybackDlg(deviceId, type);
}

void CMainWidget::DeviceFromPlaybackDeleted(long deviceId, long groupId, int typeBits)
{
    emit sig_delGroupDevFromPlaybackDlg(deviceId, groupId, typeBits);
}

// The live tree's DelVideoGroup is connected to this signal when the monitor page is first built.
void CMainWidget::VideoGroupDeleted(const Video_Channel& channel)
{
    emit sig_delVideoGroup(channel);
}

void CMainWidget::GroupInPlaybackEdited(long groupId, int typeBits)
{
    emit sig_EditGroupDevFromPlaybackDlg(groupId, typeBits);
}
