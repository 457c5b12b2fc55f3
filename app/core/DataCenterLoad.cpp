/*
 * Fills the group, device and video-group tables from the user's device list file. For an
 * administrator that file supplies everything. For other users it only selects device ids, while
 * the group tree and the device contents come from the administrator's file. Groups and devices
 * must be loaded before LoadVideoGroupChannels, which passes over channels whose group or device
 * it cannot find.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"
#include "app/store/XMLDeviceInfo.h"

namespace {

QByteArray DeviceFilePath(const QString& folder)
{
    return (folder + QLatin1String(dc::kDeviceListFile)).toUtf8();
}

}  // namespace

// Reads the children of `parentId` from the document into `table`, each child's own subtree
// first, and lists them in the parent's ChildIds. An id met a second time in one file is passed
// over, so the table stays a tree.
void CDataCenter::StoreChildGroups(XMLDeviceInfo& file, int parentId, std::map<int, ORG_INFO>& table,
                                   QSet<int>& seen)
{
    QList<ORG_INFO> children;
    file.GetChildOrgs(parentId, children, false);
    for (const ORG_INFO& child : children) {
        if (seen.contains(child.ID))
            continue;
        // Marked before going down, so ids that form a ring end the recursion: if 2 holds 3 and 3
        // holds 2, the inner 2 is skipped.
        seen.insert(child.ID);
        StoreChildGroups(file, child.ID, table, seen);
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        ORG_INFO& stored = table[child.ID];
        // The recursion may already have listed the grandchildren in this entry, and assigning the
        // record from the file would overwrite them.
        const QList<int> grandChildren = stored.ChildIds;
        stored = child;
        stored.ChildIds = grandChildren;
        // Creates the parent's entry if it is not there yet; its other fields are filled in once
        // its children are done.
        table[parentId].ChildIds.append(child.ID);
    }
}

void CDataCenter::LoadAdminGroups()
{
    const QString adminFolder = AdminFolder();
    if (adminFolder.isEmpty())
        return;
    m_adminDeviceFile->SetDetailMode(true);
    if (m_adminDeviceFile->LoadFile(DeviceFilePath(adminFolder).constData()) != store::kOk)
        return;
    ORG_INFO root;
    if (m_adminDeviceFile->FirstOrg(root) != store::kOk)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        m_adminGroups.clear();
    }
    // The root's id counts as seen from the start, so the root cannot be hung below itself.
    QSet<int> seen{root.ID};
    StoreChildGroups(*m_adminDeviceFile, root.ID, m_adminGroups, seen);
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    ORG_INFO& stored = m_adminGroups[root.ID];
    const QList<int> children = stored.ChildIds;
    stored = root;
    stored.ChildIds = children;
}

void CDataCenter::LoadGroups()
{
    const bool administrator = IsAdministrator();
    if (!administrator)
        LoadAdminGroups();

    m_deviceFile->SetDetailMode(administrator);
    if (m_deviceFile->LoadFile(DeviceFilePath(GetUserFolder()).constData()) != store::kOk)
        return;

    // Other users get a copy of the administrator's tree, but only after their own file has
    // loaded; until then m_groups stays as it was.
    if (!administrator) {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        m_groups = m_adminGroups;
        return;
    }
    // Only the first top-level group is the tree's root; further ones are not loaded.
    ORG_INFO root;
    if (m_deviceFile->FirstOrg(root) != store::kOk)
        return;
    {
        // The old tree is dropped only once the file has supplied a root, so a failed load keeps
        // it.
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        m_groups.clear();
    }
    QSet<int> seen{root.ID};
    StoreChildGroups(*m_deviceFile, root.ID, m_groups, seen);
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    ORG_INFO& stored = m_groups[root.ID];
    const QList<int> children = stored.ChildIds;
    stored = root;
    stored.ChildIds = children;
}

// True only if the administrator's file was read. LoadDevices needs this to tell a deleted device
// from an unreadable file.
bool CDataCenter::LoadAdminDevices()
{
    const QString adminFolder = AdminFolder();
    if (adminFolder.isEmpty())
        return false;
    m_adminDeviceFile->SetDetailMode(true);
    if (m_adminDeviceFile->LoadFile(DeviceFilePath(adminFolder).constData()) != store::kOk)
        return false;
    DEVICE_INFO device;
    for (int more = m_adminDeviceFile->FirstDevice(device); more == store::kOk;
         more = m_adminDeviceFile->NextDevice(device)) {
        m_adminDevices[device.ID] = device;
        // Emptied so that nothing of this device can carry over into the next one.
        device.Clear();
    }
    return true;
}

void CDataCenter::InsertDevice(const DEVICE_INFO& contents)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // A second element with an id already in the table does not replace the first.
    if (m_devices.count(contents.ID) != 0)
        return;
    auto* shared = new DEVICE_INFO(contents);
    // The table's own reference, given back when the device is deleted.
    shared->AddRef();
    m_devices[contents.ID] = shared;
}

void CDataCenter::LoadDevices()
{
    const bool administrator = IsAdministrator();
    const bool adminRead = !administrator && LoadAdminDevices();

    m_deviceFile->SetDetailMode(administrator);
    if (m_deviceFile->LoadFile(DeviceFilePath(GetUserFolder()).constData()) != store::kOk)
        return;

    // Ids are collected first and removed after the loop, so the file is not changed while
    // FirstDevice and NextDevice walk through it.
    QList<int> missing;
    DEVICE_INFO device;
    for (int more = m_deviceFile->FirstDevice(device); more == store::kOk;
         more = m_deviceFile->NextDevice(device)) {
        if (administrator) {
            InsertDevice(device);
        } else {
            // The user's entry counts only by its id; the contents are taken from the
            // administrator's device.
            auto found = m_adminDevices.find(device.ID);
            if (found != m_adminDevices.end())
                InsertDevice(found->second);
            else
                missing.append(device.ID);
        }
        device.Clear();
    }

    int nextId = 0;
    m_deviceFile->GetGlobalId(nextId);

    // Ids the administrator no longer has leave the user's file; the saver writes it later.
    if (adminRead) {
        // Had the administrator's file not been read, all ids could look missing and the user's
        // list would be emptied.
        for (int id : missing)
            m_deviceFile->RemoveDevice(id);
    }
}

bool CDataCenter::IsDeviceFileHeld() const
{
    return userfile::IsHeld(DeviceFilePath(GetUserFolder()).constData());
}

void CDataCenter::LoadVideoGroupChannels()
{
    Video_Channel video;
    QList<Video_Channel> channels;
    for (int more = m_deviceFile->FirstVideo(video); more == store::kOk;
         more = m_deviceFile->NextVideo(video))
        channels.append(video);

    for (const Video_Channel& channel : channels) {
        ORG_INFO group;
        if (GetGroup(channel.OrgID, group) != 0)
            continue;
        DEVICE_INFO* device = FindDevice(channel.DevID);
        if (device == nullptr)
            continue;
        // Only the device's existence matters here, so the reference added by FindDevice is given
        // back at once.
        device->Release();
        // Taken after the lookups have let go of the device lock. DeleteGroup takes the device
        // lock first and this one inside it, so the reverse order could deadlock.
        std::lock_guard<std::mutex> lock(m_videoGroupLock);
        m_videoGroups[channel.OrgID].append(channel);
    }
}
