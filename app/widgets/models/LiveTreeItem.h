#pragma once
// An item of the device trees (the live view's, the group page's) that owns its node record and
// names it under data role 33 as a 64-bit value. The record's `reserved` field is the node's extra
// value: 1 while an alarm output is active, the video group's id for a video-group channel.
#include <QTreeWidgetItem>

#include <memory>

struct TREE_NODE_INFO;

class CLiveTreeItem : public QTreeWidgetItem {
public:
    CLiveTreeItem(int type, int id, int channel);
    ~CLiveTreeItem() override;
    TREE_NODE_INFO* node() const { return m_node.get(); }

private:
    std::unique_ptr<TREE_NODE_INFO> m_node;
};
