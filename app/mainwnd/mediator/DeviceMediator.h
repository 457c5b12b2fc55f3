#pragma once
// The main window as mediator between the data center and every view of devices and groups: a
// change goes into the data center, the bus side follows (auto-login, re-login, logout), and the
// views hear of it through the signals the main window turns these calls into.
#include "app/core/records/DeviceRecords.h"

class CDataCenter;

namespace mainwnd {

class IDeviceLinks;

// Type bits of the playback window's trees.
inline constexpr int kPlaybackRecordTree = 1;
inline constexpr int kPlaybackBothTrees = 3;

class IMediatorSignals {
public:
    virtual ~IMediatorSignals() = default;
    virtual void DeviceAdded(long deviceId) = 0;
    virtual void DeviceDeleted(long deviceId, long groupId) = 0;
    virtual void DeviceUpdated(long deviceId) = 0;
    virtual void GroupAdded(long groupId) = 0;
    virtual void GroupDeleted(long groupId) = 0;
    virtual void GroupEdited(long groupId) = 0;
    virtual void TreeItemDeleted(void* item, bool withParent) = 0;
    virtual void DeviceToPlayback(long deviceId, int type) = 0;
    virtual void DeviceFromPlaybackDeleted(long deviceId, long groupId, int typeBits) = 0;
    virtual void VideoGroupDeleted(const Video_Channel& channel) = 0;
    virtual void GroupInPlaybackEdited(long groupId, int typeBits) = 0;
};

class CDeviceMediator {
public:
    CDeviceMediator(CDataCenter& center, IDeviceLinks& links, IMediatorSignals& sink);

    // 0 when added; -1 for a duplicate or a missing group, with nothing emitted.
    int AddDevice(DEVICE_INFO device);
    // The data center's update result; -1 for an unknown id.
    int ModifyDevice(DEVICE_INFO device);
    void DeleteDevice(const DEVICE_INFO& device);
    // 0 when added; -1 for a name in use or a refused add.
    int AddGroup(ORG_INFO* group);
    int EditGroup(const ORG_INFO& group);
    // Always 0.
    int DeleteGroup(const ORG_INFO& group);
    // Queues every device of the data center for automatic login.
    void LoginAllDevices();

private:
    CDataCenter& m_center;
    IDeviceLinks& m_links;
    IMediatorSignals& m_sink;
};

}  // namespace mainwnd
