/*
 * Mirrors the data center's groups, devices and channels as rows of an item model. InitTree walks
 * the devices, and each listed one pulls in its chain of parent groups, so a group appears only
 * when a listed device needs it. Derived classes decide through virtual methods which devices are
 * listed and what rows lie below them. The slots then look items up by ID, starting from m_root,
 * to add, remove or rename them. The int results of the helpers are 0 for success and -1 for
 * failure.
 */
#include "app/widgets/models/DeviceTreeModel.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/FixedText.h"
#include "app/widgets/WidgetConstants.h"

#include <cstring>
#include <memory>

namespace devicetree {

QString DeviceText(const DEVICE_INFO& device)
{
    if (device.DevName[0] != '\0')
        return QString::fromStdString(FixedTextString(device.DevName));
    return QString::fromStdString(FixedTextString(device.Adress));
}

// The index counts from 0 and the shown number from 1: index 4 gives the translated text followed
// by 5.
QString NumberedText(const char* key, int index)
{
    return QStringLiteral("%1%2").arg(CInitLanguage::GetInstance()->Translate(QLatin1String(key))).arg(index + 1);
}

QString ChannelText(const char* storedName, int index)
{
    // The length is bounded because a name that fills its slot has no terminating zero. A null or
    // empty name falls back to the numbered text.
    if (storedName != nullptr && storedName[0] != '\0')
        return QString::fromUtf8(storedName, static_cast<int>(strnlen(storedName, kQelvChannelNameBytes)));
    return NumberedText(models::kChannelKey, index);
}

}  // namespace devicetree

namespace {

// Releases a data center record on every path.
struct DeviceReleaser {
    // unique_ptr skips its deleter for a null pointer, so a failed lookup needs no check here.
    void operator()(DEVICE_INFO* device) const { device->Release(); }
};
using DeviceRef = std::unique_ptr<DEVICE_INFO, DeviceReleaser>;

QIcon TreeIcon(int kind)
{
    return CAppContext::GetInstance()->GetTreeIcon(kind, 0);
}

QString FixedName(const char* text, size_t capacity)
{
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, capacity)));
}

}  // namespace

// The tree starts empty: InitTree calls pure virtual methods, which cannot reach the derived class
// while this constructor runs.
CDeviceTreeModel::CDeviceTreeModel(CDataCenter* center, QObject* parent)
    : QStandardItemModel(0, 1, parent), m_center(center != nullptr ? center : CDataCenter::GetInstance())
{
}

CDeviceTreeModel::~CDeviceTreeModel()
{
    ClearTree();
}

// Reports success but keeps the rows. The class's own removals go through QStandardItem, which
// does not pass through this override.
bool CDeviceTreeModel::removeRows(int, int, const QModelIndex&)
{
    return true;
}

void CDeviceTreeModel::InitTree()
{
    // NextDevice runs before reset releases the current record, so the walk moves on while that
    // record is still held. A null record ends it.
    for (DeviceRef device(m_center->FirstDevice()); device; device.reset(m_center->NextDevice())) {
        if (ListsDevice(*device))
            AddUnderGroup(*device);
    }
}

void CDeviceTreeModel::AddUnderGroup(const DEVICE_INFO& device)
{
    ORG_INFO group;
    // A device whose group cannot be read, or whose chain of parents is broken, is left out of the
    // tree.
    if (m_center->GetGroup(device.OrgID, group) != 0)
        return;
    QStandardItem* groupItem = nullptr;
    QSet<int> chain;
    if (CreateGroupItem(group, groupItem, chain) == 0)
        CreateDeviceItem(groupItem, device);
}

void CDeviceTreeModel::ClearTree()
{
    // Every top-level row goes, not only the remembered root: a second self-parented group
    // would otherwise keep its items and records after a rebuild.
    invisibleRootItem()->removeRows(0, invisibleRootItem()->rowCount());
    // The root item has just been deleted, and searches start from this pointer.
    m_root = nullptr;
}

// Finds the group's item or creates it together with its missing ancestors. For group 7 under 3
// under root 1, the calls recurse up to 1, then append 1, 3 and 7 as they return. Items are made
// only after the parent call succeeds, so a broken chain leaves no partial branch behind.
int CDeviceTreeModel::CreateGroupItem(const ORG_INFO& group, QStandardItem*& item, QSet<int>& chain)
{
    if (QStandardItem* found = FindGroupItem(m_root, group.ID)) {
        item = found;
        return 0;
    }
    auto makeItem = [&group]() {
        auto* created = new CTreeNodeItem(treenode::kNodeGroup, group.ID);
        created->setText(FixedName(group.OrgName, sizeof group.OrgName));
        created->setIcon(TreeIcon(models::kIconGroup));
        created->setData(QLatin1String(treenode::kLetterGroup), treenode::kTypeLetterRole);
        created->setFlags(created->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled));
        return created;
    };
    // A group that names itself as parent is a root; it becomes the starting point of later
    // searches.
    if (group.OrgID == group.ID) {
        QStandardItem* created = makeItem();
        appendRow(created);
        m_root = created;
        item = created;
        return 0;
    }
    // A stored cycle of parents would never reach the root: a group already on this chain ends it.
    if (chain.contains(group.ID))
        return -1;
    // With stored parents 5 to 8 and 8 to 5, the third call finds 5 here and the whole chain fails
    // with -1.
    chain.insert(group.ID);
    ORG_INFO parentGroup;
    if (m_center->GetGroup(group.OrgID, parentGroup) != 0)
        return -1;
    QStandardItem* parentItem = nullptr;
    if (CreateGroupItem(parentGroup, parentItem, chain) != 0)
        return -1;
    QStandardItem* created = makeItem();
    parentItem->appendRow(created);
    item = created;
    return 0;
}

void CDeviceTreeModel::CreateDeviceItem(QStandardItem* groupItem, const DEVICE_INFO& device)
{
    auto* item = new CTreeNodeItem(treenode::kNodeDevice, device.ID);
    item->setText(devicetree::DeviceText(device));
    item->setIcon(TreeIcon(models::kIconDevice));
    item->setData(QLatin1String(device.DevType == treenode::kDeviceTypeDecoder ? treenode::kLetterDecoder
                                                                               : treenode::kLetterDevice),
                  treenode::kTypeLetterRole);
    SetDeviceFlags(item);
    // The item is attached before its children are built, so CreateDeviceChildren can already
    // reach the model and the group from it.
    groupItem->appendRow(item);
    CreateDeviceChildren(item, device);
}

// Appends count channel rows, numbered from 0 in their records. It does nothing for an item
// without a record or for a count of zero or less.
void CDeviceTreeModel::CreateChannelItems(QStandardItem* deviceItem, int count, int video)
{
    const TREE_NODE_INFO* deviceNode = treenode::RecordOf(deviceItem);
    if (deviceNode == nullptr || count <= 0)
        return;
    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    // The result of the lookup below is not checked. Zeroed slots read as empty names, so channels
    // left unfilled get the numbered text.
    std::memset(names.get(), 0, sizeof(KD_CHANNELNAME_CFG));
    m_center->GetChannelNames(deviceNode->id, names.get());
    const QIcon icon = TreeIcon(models::kIconChannel);
    QList<QStandardItem*> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Channels past the name slots have no stored name: they take the fallback text.
        const char* stored = i < kQelvChannelNameEntries ? names->Channels[i].Name : nullptr;
        rows.append(MakeChannelItem(deviceNode->id, i, video, devicetree::ChannelText(stored, i), icon));
    }
    // Appending the rows together gives attached views one insertion to handle instead of one per
    // channel.
    deviceItem->appendRows(rows);
}

QStandardItem* CDeviceTreeModel::MakeChannelItem(int deviceId, int index, int video, const QString& text,
                                                 const QIcon& icon)
{
    auto* item = new CTreeNodeItem(treenode::kNodeChannel, deviceId, index, video);
    item->setText(text);
    item->setIcon(icon);
    item->setData(QLatin1String(treenode::kLetterChannel), treenode::kTypeLetterRole);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Searches depth first through group items only: a device or channel ends its branch at once, so
// channel rows are never visited.
QStandardItem* CDeviceTreeModel::FindGroupItem(QStandardItem* start, int groupId) const
{
    const TREE_NODE_INFO* node = treenode::RecordOf(start);
    if (node == nullptr || node->type != treenode::kNodeGroup)
        return nullptr;
    if (node->id == groupId)
        return start;
    for (int row = 0; row < start->rowCount(); ++row) {
        if (QStandardItem* found = FindGroupItem(start->child(row), groupId))
            return found;
    }
    return nullptr;
}

// The data center's current group takes precedence over the groupId argument, which counts only
// when the device record no longer exists. That lets a device be found for removal after its
// record is gone. Only direct children of the group are checked.
QStandardItem* CDeviceTreeModel::FindDeviceItem(int deviceId, int groupId) const
{
    if (DeviceRef device{m_center->FindDevice(deviceId)})
        groupId = device->OrgID;
    QStandardItem* groupItem = FindGroupItem(m_root, groupId);
    if (groupItem == nullptr)
        return nullptr;
    for (int row = 0; row < groupItem->rowCount(); ++row) {
        QStandardItem* child = groupItem->child(row);
        const TREE_NODE_INFO* node = treenode::RecordOf(child);
        if (node != nullptr && node->type == treenode::kNodeDevice && node->id == deviceId)
            return child;
    }
    return nullptr;
}

// Climbs while each ancestor group has a single row, which must be the one climbed from. For root,
// A, B and one device, the result is A; if A also holds another group, it is B. The root is never
// chosen, and on -1 the result is left untouched.
int CDeviceTreeModel::FindTopEmptyGroup(QStandardItem* item, QStandardItem*& result) const
{
    bool stepped = false;
    for (QStandardItem* parentItem = item->parent(); parentItem != nullptr && parentItem != m_root;
         parentItem = parentItem->parent()) {
        const TREE_NODE_INFO* node = treenode::RecordOf(parentItem);
        if (node == nullptr || node->type != treenode::kNodeGroup || parentItem->rowCount() != 1)
            break;
        result = parentItem;
        stepped = true;
    }
    return stepped ? 0 : -1;
}

void CDeviceTreeModel::DeleteItem(QStandardItem* item, bool removeSelf)
{
    // Removing a row deletes its items, and every item frees its own node record.
    if (!removeSelf) {
        item->removeRows(0, item->rowCount());
        return;
    }
    // Forgotten before the deletion, so that no later search starts from a freed item.
    if (item == m_root)
        m_root = nullptr;
    // parent() is null for a top-level item, whose row belongs to the invisible root.
    QStandardItem* owner = item->parent() != nullptr ? item->parent() : invisibleRootItem();
    owner->removeRow(item->row());
}

void CDeviceTreeModel::RemoveWithEmptiedGroups(QStandardItem* item, bool removeSelf)
{
    // The highest group that the removal leaves empty goes with it (never the root group).
    QStandardItem* top = nullptr;
    // When an emptied group is found, removeSelf no longer matters, since the item goes with that
    // group. Either way, pointers to removed items are invalid afterwards.
    if (FindTopEmptyGroup(item, top) == 0)
        DeleteItem(top, true);
    else
        DeleteItem(item, removeSelf);
}

void CDeviceTreeModel::slot_AddDevice(long deviceId)
{
    DeviceRef device{m_center->FindDevice(static_cast<int>(deviceId))};
    // An ID the data center does not know, or a device the listing policy rejects, adds nothing.
    if (device && ListsDevice(*device))
        AddUnderGroup(*device);
}

void CDeviceTreeModel::slot_DelDevice(long deviceId, long groupId)
{
    QStandardItem* item = FindDeviceItem(static_cast<int>(deviceId), static_cast<int>(groupId));
    if (item != nullptr)
        RemoveWithEmptiedGroups(item, true);
}

void CDeviceTreeModel::slot_UpDateDevice(long deviceId)
{
    DeviceRef device{m_center->FindDevice(static_cast<int>(deviceId))};
    if (!device)
        return;
    QStandardItem* item = FindDeviceItem(device->ID, device->OrgID);
    if (item == nullptr)
        return;
    // Children are rebuilt only when their number differs from TotalChannel: 4 rows against 8
    // channels removes all 4 and builds anew. With equal numbers the rows stay, and with them
    // their selection in a view.
    if (item->rowCount() != device->TotalChannel) {
        DeleteItem(item, false);
        CreateDeviceChildren(item, *device);
    }
    const QString name = devicetree::DeviceText(*device);
    // Setting an unchanged text would still send a change notification to the views.
    if (item->text() != name)
        item->setText(name);
}

void CDeviceTreeModel::slot_RefreshChannelName(long deviceId)
{
    DeviceRef device{m_center->FindDevice(static_cast<int>(deviceId))};
    if (!device || device->TreeItem == nullptr)
        return;
    QStandardItem* item = FindDeviceItem(device->ID, device->OrgID);
    if (item == nullptr)
        return;
    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof(KD_CHANNELNAME_CFG));
    const bool fetched = m_center->GetChannelNames(device->ID, names.get()) == 0;
    // The row number n picks the name slot, and rows that are skipped still count. If the names
    // could not be fetched, row 2 shows the playback text with number 3; otherwise it takes
    // Channels[2], and rows beyond the slots get the numbered channel text.
    for (int n = 0; n < item->rowCount(); ++n) {
        QStandardItem* child = item->child(n);
        const TREE_NODE_INFO* node = treenode::RecordOf(child);
        if (node == nullptr || !RenamesOnRefresh(*node))
            continue;
        if (!fetched)
            child->setText(devicetree::NumberedText(models::kPlaybackChannelKey, n));
        else if (n < kQelvChannelNameEntries)
            child->setText(FixedName(names->Channels[n].Name, kQelvChannelNameBytes));
        else
            child->setText(devicetree::ChannelText(nullptr, n));
    }
}

void CDeviceTreeModel::slot_DelGroup(long groupId)
{
    QStandardItem* item = FindGroupItem(m_root, static_cast<int>(groupId));
    // Deleting the root group empties it but keeps its row.
    if (item != nullptr)
        RemoveWithEmptiedGroups(item, item != m_root);
}

void CDeviceTreeModel::slot_UpDateGroup(long groupId)
{
    QStandardItem* item = FindGroupItem(m_root, static_cast<int>(groupId));
    ORG_INFO group;
    // The group is read only if it has an item. Only the text is refreshed; the item keeps its
    // place in the tree.
    if (item != nullptr && m_center->GetGroup(static_cast<int>(groupId), group) == 0)
        item->setText(FixedName(group.OrgName, sizeof group.OrgName));
}
