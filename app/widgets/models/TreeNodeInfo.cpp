/*
 * Ties each node record to its tree item and keeps the addresses of live records in one set. Items
 * add their record on construction and remove it on destruction. Readers turn a role value back
 * into a pointer only after finding it in that set, so a stale number yields null.
 */
#include "app/widgets/models/TreeNodeInfo.h"

#include <QModelIndex>

#include <unordered_set>

namespace treenode {

namespace {

// Items live on the GUI thread only, so the set needs no lock.
std::unordered_set<const void*>& LiveRecords()
{
    // Built on first use, so it is ready for the first item whenever that is made.
    static std::unordered_set<const void*> records;
    return records;
}

}  // namespace

bool IsLiveRecord(const void* record)
{
    // Only the address is compared; the record itself is not read, so a freed one may be asked
    // about.
    return record != nullptr && LiveRecords().count(record) != 0;
}

void AddLiveRecord(const void* record)
{
    LiveRecords().insert(record);
}

void RemoveLiveRecord(const void* record)
{
    LiveRecords().erase(record);
}

TREE_NODE_INFO* RecordFromValue(const QVariant& value)
{
    if (!value.isValid())
        return nullptr;
    bool ok = false;
    // Reads both the signed value stored by CTreeNodeItem and the unsigned one stored by
    // CLiveTreeItem.
    const qlonglong raw = value.toLongLong(&ok);
    auto* record = reinterpret_cast<TREE_NODE_INFO*>(static_cast<quintptr>(raw));
    return ok && IsLiveRecord(record) ? record : nullptr;
}

TREE_NODE_INFO* RecordOf(const QModelIndex& index)
{
    return index.isValid() ? RecordFromValue(index.data(kNodeRole)) : nullptr;
}

TREE_NODE_INFO* RecordOf(const QStandardItem* item)
{
    if (item == nullptr)
        return nullptr;
    // The type code proves the class, so the cast needs no set lookup.
    if (item->type() == kItemType)
        return static_cast<const CTreeNodeItem*>(item)->node();
    return RecordFromValue(item->data(kNodeRole));
}

}  // namespace treenode

CTreeNodeItem::CTreeNodeItem(int type, int id, int channel, int video) : m_node(new TREE_NODE_INFO{})
{
    m_node->type = type;
    m_node->id = id;
    m_node->channel = channel;
    m_node->video = video;
    treenode::LiveRecords().insert(m_node);
    // A 64-bit value: a pointer does not fit an int.
    setData(static_cast<qlonglong>(reinterpret_cast<quintptr>(m_node)), treenode::kNodeRole);
}

CTreeNodeItem::~CTreeNodeItem()
{
    treenode::LiveRecords().erase(m_node);
    delete m_node;
}
