/*
 * Builds and maintains a three-level tree of groups, devices and channels from the data center's
 * records. Device ids go from Populate into InsertDevice, which makes the missing group chain,
 * adds the device item and lets RefreshChannels bring the channel items to the recorded count.
 * Lookups walk down from m_root and identify items by the kind and id stored in them, not by their
 * text. Channel items are deleted through DeleteChannel, so the drop callback still sees a live
 * item.
 */
#include "app/playback/SearchTree.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/playback/PlaybackConstants.h"

#include <QTreeWidget>

namespace {

// Deeper group chains than this are a loop in the group records.
constexpr int kMaxGroupDepth = 64;
// Sets channel items apart from group and device items, which are built with type 0. The lookups
// here go by kRoleKind instead.
constexpr int kChannelItemType = 1;

QString DeviceText(const DEVICE_INFO& device)
{
    return QString::fromUtf8(device.DevName[0] != '\0' ? device.DevName : device.Adress);
}

}  // namespace

using namespace playback;

CSearchTree::CSearchTree(QTreeWidget& tree, CDataCenter& center, std::function<void(QTreeWidgetItem*)> newChannel,
                         std::function<void(QTreeWidgetItem*)> dropChannel)
    : m_tree(tree), m_center(center), m_newChannel(std::move(newChannel)), m_dropChannel(std::move(dropChannel))
{
}

CSearchTree::~CSearchTree() = default;

int CSearchTree::Kind(const QTreeWidgetItem* item)
{
    return item == nullptr ? -1 : item->data(0, kRoleKind).toInt();
}

int CSearchTree::Id(const QTreeWidgetItem* item)
{
    // For a channel item this is the zero-based channel number, so 0 can be a real channel as well
    // as the answer for null.
    return item == nullptr ? 0 : item->data(0, kRoleId).toInt();
}

int CSearchTree::DeviceOf(const QTreeWidgetItem* item)
{
    // Only channel items carry this role. A group or device item answers 0, because an unset role
    // converts to 0.
    return item == nullptr ? 0 : item->data(0, kRoleDevice).toInt();
}

void CSearchTree::Populate()
{
    // The walk takes no cursor argument, so its position lives in the center. Ids are collected
    // first because InsertDevice calls back into the same center.
    std::vector<int> ids;
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        ids.push_back(device->ID);
        device->Release();
    }
    for (int id : ids)
        InsertDevice(id);
}

QTreeWidgetItem* CSearchTree::FindGroupItem(QTreeWidgetItem* from, int groupId) const
{
    // Covers an empty tree, where m_root is null, and stops the descent at device items, so
    // channels are not visited.
    if (from == nullptr || Kind(from) != kNodeGroup)
        return nullptr;
    if (Id(from) == groupId)
        return from;
    for (int i = 0; i < from->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindGroupItem(from->child(i), groupId))
            return found;
    }
    return nullptr;
}

QTreeWidgetItem* CSearchTree::EnsureGroupItem(const ORG_INFO& group, int depth)
{
    // Climbs to the parents before attaching anything. With an empty tree and group 7 under 3
    // under root 1, the call for 7 recurses to 3 and then 1; 1 becomes the root, 3 is attached to
    // it, and 7 to 3.
    if (QTreeWidgetItem* found = FindGroupItem(m_root, group.ID))
        return found;
    // Items in the making are not attached yet, so FindGroupItem cannot notice a loop such as A in
    // B in A. Depths 0 to 64 may make an item; depth 65 gives up and each waiting caller deletes
    // its own.
    if (depth > kMaxGroupDepth)
        return nullptr;
    auto* item = new QTreeWidgetItem(0);
    item->setText(0, QString::fromUtf8(group.OrgName));
    item->setData(0, kRoleId, group.ID);
    item->setData(0, kRoleKind, kNodeGroup);
    item->setIcon(0, CAppContext::GetInstance()->GetTreeIcon(kIconArea, 0));
    // A group that names itself as its parent is a root. Expansion follows the insertion because
    // Qt ignores it on an item outside a tree.
    if (group.OrgID == group.ID) {
        // The last root group added becomes the root.
        m_tree.addTopLevelItem(item);
        m_root = item;
        item->setExpanded(true);
        return item;
    }
    ORG_INFO parent;
    QTreeWidgetItem* parentItem = nullptr;
    if (m_center.GetGroup(group.OrgID, parent) == 0)
        parentItem = EnsureGroupItem(parent, depth + 1);
    if (parentItem == nullptr) {
        // Without a parent the item belongs to no tree yet, so nothing else would free it.
        delete item;
        return nullptr;
    }
    parentItem->addChild(item);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem* CSearchTree::FindDeviceItem(int devId, int groupId) const
{
    int group = groupId;
    {
        // The group in the device's record wins; `groupId` counts only when the center no longer
        // has the device.
        CDeviceRef device(m_center, devId);
        if (device)
            group = device->OrgID;
    }
    QTreeWidgetItem* groupItem = FindGroupItem(m_root, group);
    if (groupItem == nullptr)
        return nullptr;
    for (int i = 0; i < groupItem->childCount(); ++i) {
        QTreeWidgetItem* child = groupItem->child(i);
        // The kind is checked too, since a subgroup beside the device may have the same number as
        // its id.
        if (Kind(child) == kNodeDevice && Id(child) == devId)
            return child;
    }
    return nullptr;
}

void CSearchTree::InsertDevice(int devId)
{
    DEVICE_INFO copy;
    {
        CDeviceRef device(m_center, devId);
        if (!device)
            return;
        // Works on a copy so that the reference ends before the tree changes and the channel
        // callbacks run.
        copy = *device;
    }
    if (QTreeWidgetItem* item = FindDeviceItem(devId, copy.OrgID)) {
        // Devices learn their channel count at login.
        if (item->childCount() != copy.TotalChannel)
            RefreshChannels(item);
        return;
    }
    ORG_INFO group;
    if (m_center.GetGroup(copy.OrgID, group) != 0)
        return;
    if (QTreeWidgetItem* groupItem = EnsureGroupItem(group))
        AddDeviceItem(groupItem, copy);
}

void CSearchTree::AddDeviceItem(QTreeWidgetItem* groupItem, const DEVICE_INFO& device)
{
    auto* item = new QTreeWidgetItem(0);
    item->setText(0, DeviceText(device));
    item->setData(0, kRoleId, device.ID);
    item->setData(0, kRoleKind, kNodeDevice);
    item->setIcon(0, CAppContext::GetInstance()->GetTreeIcon(kIconDevice, 0));
    groupItem->addChild(item);
    // Runs after the device item is attached, so a new channel's callback can reach the whole
    // chain of parents.
    RefreshChannels(item);
    item->setExpanded(true);
}

void CSearchTree::RefreshChannels(QTreeWidgetItem* deviceItem)
{
    const int devId = Id(deviceItem);
    int count = 0;
    {
        CDeviceRef device(m_center, devId);
        if (!device)
            return;
        count = device->TotalChannel;
    }
    // Called with null, this only asks whether the device has channel names. Otherwise labels are
    // numbered from 1, so channel 0 ends in "1".
    const bool named = m_center.GetChannelNames(devId, nullptr) == 0;
    auto nameOf = [&](int channel) {
        if (named)
            return m_center.GetChannelName(devId, channel);
        return CInitLanguage::GetInstance()->Translate(QStringLiteral("Playback.Channel")) + QString::number(channel + 1);
    };
    // Trims from the end so that a child's index stays equal to its channel number. Going from 6
    // channels to 4 deletes 5, then 4; going from 4 to 8 adds 4 to 7 below.
    while (deviceItem->childCount() > count)
        DeleteChannel(deviceItem->child(deviceItem->childCount() - 1));
    for (int i = 0; i < deviceItem->childCount(); ++i) {
        QTreeWidgetItem* child = deviceItem->child(i);
        child->setText(0, nameOf(Id(child)));
        child->setData(0, kRoleDevice, devId);
        child->setData(0, kRoleKind, kNodeChannel);
    }
    for (int channel = deviceItem->childCount(); channel < count; ++channel) {
        auto* item = new QTreeWidgetItem(kChannelItemType);
        item->setText(0, nameOf(channel));
        item->setData(0, kRoleId, channel);
        item->setData(0, kRoleDevice, devId);
        item->setData(0, kRoleKind, kNodeChannel);
        item->setIcon(0, CAppContext::GetInstance()->GetTreeIcon(kIconCamera, 0));
        deviceItem->addChild(item);
        // Comes last, when id, device and kind are set and the callback can read them.
        if (m_newChannel)
            m_newChannel(item);
    }
}

void CSearchTree::UpdateDevice(int devId)
{
    // The -1 is only the fallback group for a device the center does not know.
    QTreeWidgetItem* item = FindDeviceItem(devId, -1);
    if (item == nullptr)
        return;
    CDeviceRef device(m_center, devId);
    if (!device)
        return;
    const QString text = device.DisplayName();
    if (item->text(0) != text)
        item->setText(0, text);
    // Runs even when the device text is unchanged, since channel names or the count may differ.
    RefreshChannels(item);
}

void CSearchTree::RenameGroup(int groupId)
{
    QTreeWidgetItem* item = FindGroupItem(m_root, groupId);
    ORG_INFO group;
    if (item != nullptr && m_center.GetGroup(groupId, group) == 0)
        item->setText(0, QString::fromUtf8(group.OrgName));
}

void CSearchTree::RemoveDevice(int devId, int groupId)
{
    QTreeWidgetItem* item = FindDeviceItem(devId, groupId);
    if (item == nullptr)
        return;
    QTreeWidgetItem* highest = item;
    // Climbs while the group holds nothing but the branch being removed. For root > A > B > device
    // with single children, A is deleted whole; a second child in A would stop the climb at B.
    for (QTreeWidgetItem* parent = item->parent(); parent != nullptr && parent != m_root &&
                                                   Kind(parent) == kNodeGroup && parent->childCount() == 1;
         parent = parent->parent())
        highest = parent;
    DeleteItemTree(highest, true);
}

void CSearchTree::DeleteItemTree(QTreeWidgetItem* item, bool deleteSelf)
{
    // Deleting a QTreeWidgetItem takes it out of its parent, so the next child moves to index 0.
    // Children go first because Qt would otherwise delete channels without the drop callback.
    while (item->childCount() > 0) {
        QTreeWidgetItem* child = item->child(0);
        DeleteItemTree(child, true);
    }
    // The root item stays even when empty, which keeps m_root valid.
    if (!deleteSelf || item == m_root)
        return;
    if (Kind(item) == kNodeChannel)
        DeleteChannel(item);
    else
        delete item;
}

void CSearchTree::DeleteChannel(QTreeWidgetItem* item)
{
    // Must precede the delete: whoever stored this pointer has to let go of it in the callback.
    if (m_dropChannel)
        m_dropChannel(item);
    delete item;
}
