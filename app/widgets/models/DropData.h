#pragma once
// What drop targets may take from a drag: node records of device-tree items and the object of a
// MyMimeData. Both are only honoured for drags that started in this process, and a node record
// only while a live item of this process owns it; anything else is refused, never dereferenced.
#include <QList>

class QDropEvent;
class QMimeData;
struct TREE_NODE_INFO;

namespace dropdata {

// The node records of the items a drag carries in the item-model list encoding; empty when the
// drag is foreign, the data is malformed or any record is not live.
QList<TREE_NODE_INFO*> NodeRecords(const QDropEvent* event);
QList<TREE_NODE_INFO*> NodeRecords(const QMimeData* data, const void* source);
// The object pointer of a MyMimeData of this process; null otherwise.
void* DraggedObject(const QDropEvent* event);
void* DraggedObject(const QMimeData* data, const void* source);

}  // namespace dropdata
