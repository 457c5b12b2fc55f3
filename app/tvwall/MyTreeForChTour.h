#pragma once
// The tour list of a decoder output: one checkable row per tour entry. Camera channels dropped
// on it become itemDroped signals; drops are refused while no record has been read.
#include "app/widgets/models/TreeNodeInfo.h"

#include <QTreeWidget>

typedef TREE_NODE_INFO Tree_Item_Node;

class CMyTreeForChTour : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyTreeForChTour(QWidget* parent = nullptr);

    void setChannelLoaded(int loaded) { m_bChannelLoaded = loaded; }
    int channelLoaded() const { return m_bChannelLoaded; }
    // What a drop of device-tree rows does; the event decodes them through the shared drop helper.
    void dropNodes(const QList<Tree_Item_Node*>& nodes);

signals:
    void itemDroped(Tree_Item_Node* node);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_bChannelLoaded = 0;
};
