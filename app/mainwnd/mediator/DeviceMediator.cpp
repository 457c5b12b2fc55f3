/*
 * Applies changes of devices and groups to the data center and passes them on to the user
 * interface through m_sink and to the bus side through m_links. The data center is changed first,
 * and most signals carry only ids. Additions and edits are announced only when the data center
 * accepted them, while deletions are announced without looking at a result. Device pointers
 * obtained from the data center are given back with Release.
 */
#include "app/mainwnd/mediator/DeviceMediator.h"

#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/mainwnd/mediator/DeviceLinks.h"

namespace mainwnd {
namespace {

// CompareDeviceInfo: the connection data changed (address, port, credentials).
constexpr int kConnectionChanged = 1;

// The video-group entry that stands for every channel of a device in every video group.
Video_Channel AllChannelsOf(int deviceId)
{
    Video_Channel all;
    all.DevID = deviceId;
    all.OrgID = 0;
    all.ChannelNo = -1;
    return all;
}

}  // namespace

CDeviceMediator::CDeviceMediator(CDataCenter& center, IDeviceLinks& links, IMediatorSignals& sink)
    : m_center(center), m_links(links), m_sink(sink)
{
}

int CDeviceMediator::AddDevice(DEVICE_INFO device)
{
    // An id of 0 or less means the device was not stored, and nobody is told. Otherwise the caller
    // gets 0, not the new id.
    const int id = m_center.AddDevice(device);
    if (id <= 0)
        return -1;
    m_sink.DeviceAdded(id);
    m_sink.DeviceToPlayback(id, kPlaybackRecordTree);
    m_links.AddAutoLogin(id);
    return 0;
}

int CDeviceMediator::ModifyDevice(DEVICE_INFO device)
{
    DEVICE_INFO* stored = m_center.FindDevice(device.ID);
    if (stored == nullptr)
        return -1;
    // Compared before UpdateDevice, while the old connection data is still there to compare with.
    const int change = CDataCenter::CompareDeviceInfo(device, *stored);
    const int result = m_center.UpdateDevice(device.ID, device);
    if (result == 0)
        m_sink.DeviceUpdated(device.ID);
    // A protocol change alone does not reconnect: the new adapter needs a fresh login anyway.
    if (stored->LoginHandle != 0 && change == kConnectionChanged)
        m_links.SetDeviceDisconnected(device.ID);
    // Gives back the reference from FindDevice; the path without a device has already returned.
    stored->Release();
    return result;
}

// `device` is read long after the data center has deleted its record, so it must stay valid
// through the whole call.
void CDeviceMediator::DeleteDevice(const DEVICE_INFO& device)
{
    // The state has to be asked for before the deletion. An offline device is closed as well, even
    // when its login handle is 0.
    const int state = m_center.GetDeviceState(device.ID);
    m_center.DeleteDevice(device.ID);
    if (device.LoginHandle != 0 || state == core::kDeviceOffline)
        m_links.CloseDeviceAndLogout(device.ID, device.LoginHandle, device.DevFac);
    m_links.RemoveAutoLogin(device.ID);
    m_sink.TreeItemDeleted(device.TreeItem, true);
    m_sink.DeviceDeleted(device.ID, device.OrgID);
    m_sink.VideoGroupDeleted(AllChannelsOf(device.ID));
    m_sink.DeviceFromPlaybackDeleted(device.ID, device.OrgID, kPlaybackBothTrees);
}

int CDeviceMediator::AddGroup(ORG_INFO* group)
{
    // A missing group and a name already in use give the same -1, before anything is stored.
    if (group == nullptr || m_center.GroupNameExists(group->OrgName) != 0)
        return -1;
    const int id = m_center.AddGroup(*group);
    if (id <= 0)
        return -1;
    m_sink.GroupAdded(id);
    return 0;
}

int CDeviceMediator::EditGroup(const ORG_INFO& group)
{
    const int result = m_center.UpdateGroup(group);
    if (result == 0) {
        m_sink.GroupEdited(group.ID);
        m_sink.GroupInPlaybackEdited(group.ID, kPlaybackBothTrees);
    }
    return result;
}

int CDeviceMediator::DeleteGroup(const ORG_INFO& group)
{
    QList<GROUP_DEVICE_ITEM> devices;
    // The list is taken before the group is deleted, because the clean-up below needs each
    // device's handle, state and protocol. If it cannot be obtained, the group is still deleted
    // and announced, but no device is cleaned up.
    const bool listed = m_center.GetGroupDeviceList(group.ID, devices) == 0;
    m_center.DeleteGroup(group.ID, true);
    if (listed) {
        for (const GROUP_DEVICE_ITEM& item : devices) {
            if (item.LoginHandle > 0 || item.LoginState == core::kDeviceOffline)
                m_links.CloseDeviceAndLogout(item.DevID, item.LoginHandle, item.DevFac);
            // A deleted device left in the queue would be retried for ever.
            m_links.RemoveAutoLogin(item.DevID);
            m_sink.DeviceFromPlaybackDeleted(item.DevID, group.ID, kPlaybackBothTrees);
            // A video group elsewhere would keep the channels of a device that is gone.
            m_sink.VideoGroupDeleted(AllChannelsOf(item.DevID));
        }
    }
    // A group without a tree item has nothing to remove from the tree; GroupDeleted is sent either
    // way.
    if (group.TreeItem != nullptr)
        m_sink.TreeItemDeleted(group.TreeItem, true);
    m_sink.GroupDeleted(group.ID);
    return 0;
}

void CDeviceMediator::LoginAllDevices()
{
    // The data center keeps the position between FirstDevice and NextDevice, so the loop must not
    // be nested with another such walk.
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        // The id is copied first because the pointer must not be used after Release.
        const int id = device->ID;
        device->Release();
        m_links.AddAutoLogin(id);
    }
}

}  // namespace mainwnd
