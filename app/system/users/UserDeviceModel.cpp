/*
 * Keeps one shared, checkable tree of device groups and their devices. The tree is built from the
 * data center when the instance is first requested, and the slots then follow added, changed and
 * removed devices and groups. Each item carries the address of a DEVICE_TREE_NODE, and
 * m_groupItems finds group items by ID; RemoveItem keeps items, nodes and that index in step.
 * Groups are created on demand, from a device up to the root, so a group enters the tree only
 * because a device below it needs it.
 */
#include "app/system/users/UserDeviceModel.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/util/FixedText.h"
#include "app/system/users/UserConstants.h"

namespace {

CUserDeviceModel* g_model = nullptr;

constexpr int kIconArea = 0;
constexpr int kIconDvr = 1;

QString DeviceText(const DEVICE_INFO& device)
{
    return QString::fromUtf8(device.DevName[0] != '\0' ? device.DevName : device.Adress);
}

}  // namespace

CUserDeviceModel* CUserDeviceModel::GetInstance()
{
    if (g_model == nullptr)
        g_model = new CUserDeviceModel;
    return g_model;
}

// Resetting the pointer lets a later GetInstance build a fresh tree. Model and item pointers
// obtained earlier are invalid after this call.
void CUserDeviceModel::ReleaseInstance()
{
    delete g_model;
    g_model = nullptr;
}

CUserDeviceModel::CUserDeviceModel()
{
    BuildTree();
}

// The nodes are plain heap records that the item model knows nothing about, so they must be freed
// here, before the base class deletes the items that lead to them.
CUserDeviceModel::~CUserDeviceModel()
{
    Clear();
}

DEVICE_TREE_NODE* CUserDeviceModel::NodeOf(const QStandardItem* item)
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<DEVICE_TREE_NODE*>(item->data(users::kNodeRole).toLongLong());
}

void CUserDeviceModel::BuildTree()
{
    CDataCenter* center = CDataCenter::GetInstance();
    for (DEVICE_INFO* device = center->FirstDevice(); device != nullptr; device = center->NextDevice()) {
        ORG_INFO group;
        if (center->GetGroup(device->OrgID, group) == 0) {
            if (QStandardItem* item = FindGroupItem(m_pRootItem, group.ID))
                AddDeviceItem(item, device);
            else if (AddGroupPath(group) == 0)
                AddDeviceItem(static_cast<QStandardItem*>(group.TreeItem), device);
        }
        // Released on each pass, also when the group is unknown and the device is not shown.
        device->Release();
    }
}

// Links item and node in both directions, so node must not be null. The item stores the address as
// a number, which NodeOf turns back into a pointer.
QStandardItem* CUserDeviceModel::MakeItem(const QString& text, int iconKind, DEVICE_TREE_NODE* node)
{
    auto* item = new QStandardItem(CAppContext::GetInstance()->GetTreeIcon(iconKind, 0), text);
    item->setEditable(false);
    item->setDragEnabled(false);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    item->setData(static_cast<qlonglong>(reinterpret_cast<intptr_t>(node)), users::kNodeRole);
    node->Item = item;
    return item;
}

int CUserDeviceModel::AddGroupPath(ORG_INFO& group)
{
    QSet<int> path;
    return AddGroupPath(group, path);
}

// Finds or creates the group's item and leaves it in group.TreeItem, creating missing ancestors
// first. A group whose OrgID is its own ID is the root. The path set holds the IDs met so far: if
// 5 names 3 as its parent and 3 names 5, the second visit to 5 returns -1 instead of recursing
// without end. An item is made only after its parent succeeded, so a failure adds nothing to the
// tree.
int CUserDeviceModel::AddGroupPath(ORG_INFO& group, QSet<int>& path)
{
    if (QStandardItem* found = FindGroupItem(m_pRootItem, group.ID)) {
        group.TreeItem = found;
        return 0;
    }
    if (path.contains(group.ID))
        return -1;
    path.insert(group.ID);
    auto* node = new DEVICE_TREE_NODE;
    node->NodeType = users::kNodeGroup;
    node->Id = group.ID;
    if (group.OrgID == group.ID) {
        if (m_pRootItem != nullptr) {
            // A second root is not shown: the tree has one root item.
            delete node;
            return -1;
        }
        m_pRootItem = MakeItem(QString::fromUtf8(group.OrgName), kIconArea, node);
        m_groupItems.insert(group.ID, m_pRootItem);
        appendRow(m_pRootItem);
        group.TreeItem = m_pRootItem;
        return 0;
    }
    ORG_INFO parent;
    if (CDataCenter::GetInstance()->GetGroup(group.OrgID, parent) != 0 || AddGroupPath(parent, path) != 0) {
        delete node;
        return -1;
    }
    QStandardItem* item = MakeItem(QString::fromUtf8(group.OrgName), kIconArea, node);
    m_groupItems.insert(group.ID, item);
    static_cast<QStandardItem*>(parent.TreeItem)->appendRow(item);
    group.TreeItem = item;
    return 0;
}

void CUserDeviceModel::AddDeviceItem(QStandardItem* groupItem, const DEVICE_INFO* device)
{
    if (groupItem == nullptr || device == nullptr)
        return;
    auto* node = new DEVICE_TREE_NODE;
    node->NodeType = users::kNodeDevice;
    node->Id = device->ID;
    CopyFixedText(node->Address, sizeof node->Address, device->Adress);
    node->Port = device->Port;
    groupItem->appendRow(MakeItem(DeviceText(*device), kIconDvr, node));
}

void CUserDeviceModel::ClearChecks()
{
    SetCheckRecursive(m_pRootItem, false);
}

void CUserDeviceModel::SetCheckRecursive(QStandardItem* item, bool checked)
{
    if (item == nullptr)
        return;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    for (int row = 0; row < item->rowCount(); ++row)
        SetCheckRecursive(item->child(row, 0), checked);
}

QStandardItem* CUserDeviceModel::ChildAt(QStandardItem* parent, int row) const
{
    if (parent == nullptr || row < 0 || row >= parent->rowCount())
        return nullptr;
    return parent->child(row, 0);
}

// From the root the index answers directly; another starting item needs the walk. A null start
// gives null, which covers an empty tree.
QStandardItem* CUserDeviceModel::FindGroupItem(QStandardItem* from, long groupId) const
{
    if (from != nullptr && from == m_pRootItem)
        return m_groupItems.value(static_cast<int>(groupId), nullptr);
    const DEVICE_TREE_NODE* node = NodeOf(from);
    if (node == nullptr || node->NodeType != users::kNodeGroup)
        return nullptr;
    if (node->Id == groupId)
        return from;
    for (int row = 0; row < from->rowCount(); ++row) {
        if (QStandardItem* found = FindGroupItem(from->child(row, 0), groupId))
            return found;
    }
    return nullptr;
}

// The group the data center reports takes precedence over orgId, which serves only when the device
// can no longer be found there.
QStandardItem* CUserDeviceModel::FindDeviceItem(long devId, long orgId) const
{
    long group = orgId;
    if (DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(static_cast<int>(devId))) {
        group = device->OrgID;
        device->Release();
    }
    QStandardItem* groupItem = FindGroupItem(m_pRootItem, group);
    if (groupItem == nullptr)
        return nullptr;
    for (int row = 0; row < groupItem->rowCount(); ++row) {
        QStandardItem* child = groupItem->child(row, 0);
        const DEVICE_TREE_NODE* node = NodeOf(child);
        if (node != nullptr && node->NodeType == users::kNodeDevice && node->Id == devId)
            return child;
    }
    return nullptr;
}

void CUserDeviceModel::RemoveItem(QStandardItem* item, bool removeSelf)
{
    if (item == nullptr)
        return;
    // The count is taken beforehand and child 0 is removed each time, because the remaining rows
    // move up. Comparing i with the live row count would stop early: of 4 children, 2 would stay.
    const int children = item->rowCount();
    for (int i = 0; i < children; ++i)
        RemoveItem(item->child(0, 0), true);
    if (!removeSelf)
        return;
    // Fetched before removeRow, which deletes the item that holds the node's address; the node
    // itself is freed last.
    DEVICE_TREE_NODE* node = NodeOf(item);
    if (node != nullptr && node->NodeType == users::kNodeGroup)
        m_groupItems.remove(node->Id);
    if (item == m_pRootItem) {
        m_pRootItem = nullptr;
        removeRow(item->row());
    } else if (QStandardItem* parent = item->parent()) {
        parent->removeRow(item->row());
    }
    delete node;
}

// Climbs while the parent is a non-root group with just this one child, and leaves the highest
// such group in out. For a chain of root, A, B and device, out is first B and then A. The
// recursive result is ignored because out already holds a usable answer; -1 means out was not
// touched.
int CUserDeviceModel::FindEmptiedAncestor(QStandardItem* item, QStandardItem** out) const
{
    QStandardItem* parent = item != nullptr ? item->parent() : nullptr;
    if (parent == nullptr || parent == m_pRootItem)
        return -1;
    const DEVICE_TREE_NODE* node = NodeOf(parent);
    if (parent->rowCount() != 1 || node == nullptr || node->NodeType != users::kNodeGroup)
        return -1;
    *out = parent;
    FindEmptiedAncestor(parent, out);
    return 0;
}

void CUserDeviceModel::Clear()
{
    if (m_pRootItem != nullptr)
        RemoveItem(m_pRootItem, true);
    m_pRootItem = nullptr;
}

void CUserDeviceModel::slot_AddDevice(long lDevID)
{
    CDataCenter* center = CDataCenter::GetInstance();
    DEVICE_INFO* device = center->FindDevice(static_cast<int>(lDevID));
    if (device == nullptr)
        return;
    ORG_INFO group;
    if (center->GetGroup(device->OrgID, group) == 0 && AddGroupPath(group) == 0)
        AddDeviceItem(static_cast<QStandardItem*>(group.TreeItem), device);
    device->Release();
}

void CUserDeviceModel::slot_DelDevice(long lDevID, long lOrgID)
{
    QStandardItem* item = FindDeviceItem(lDevID, lOrgID);
    if (item == nullptr)
        return;
    // Removing the last device would leave an empty branch, so the highest group emptied by it is
    // removed instead, taking the device along.
    QStandardItem* emptied = nullptr;
    RemoveItem(FindEmptiedAncestor(item, &emptied) == 0 ? emptied : item, true);
}

void CUserDeviceModel::slot_UpDateDevice(long lDevID)
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(static_cast<int>(lDevID));
    if (device == nullptr)
        return;
    if (QStandardItem* item = FindDeviceItem(lDevID, device->OrgID))
        item->setText(DeviceText(*device));
    device->Release();
}

void CUserDeviceModel::slot_DelGroup(long lID)
{
    QStandardItem* item = FindGroupItem(m_pRootItem, lID);
    if (item == nullptr)
        return;
    QStandardItem* emptied = nullptr;
    // The root has no parent, so it reaches the second branch, where only its children are removed
    // and the root item stays.
    if (FindEmptiedAncestor(item, &emptied) == 0)
        RemoveItem(emptied, true);
    else
        RemoveItem(item, item != m_pRootItem);
}

void CUserDeviceModel::slot_UpDateGroup(long lID)
{
    QStandardItem* item = FindGroupItem(m_pRootItem, lID);
    if (item == nullptr)
        return;
    ORG_INFO group;
    if (CDataCenter::GetInstance()->GetGroup(static_cast<int>(lID), group) == 0)
        item->setText(QString::fromUtf8(group.OrgName));
}
