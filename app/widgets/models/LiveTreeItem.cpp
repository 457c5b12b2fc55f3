#include "app/widgets/models/LiveTreeItem.h"

#include "app/widgets/models/TreeNodeInfo.h"

CLiveTreeItem::CLiveTreeItem(int type, int id, int channel) : m_node(std::make_unique<TREE_NODE_INFO>())
{
    *m_node = TREE_NODE_INFO{};
    m_node->type = type;
    m_node->id = id;
    m_node->channel = channel;
    m_node->item = this;
    setData(0, treenode::kNodeRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(m_node.get())));
    // The view's filter reads the node to let every row but devices pass.
    treenode::AddLiveRecord(m_node.get());
}

CLiveTreeItem::~CLiveTreeItem()
{
    treenode::RemoveLiveRecord(m_node.get());
}
