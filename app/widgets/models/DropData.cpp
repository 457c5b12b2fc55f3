/*
 * Unpacks what a drag carries, either tree node records or one object pointer. The event overloads
 * pass the mime data and the source to the overloads that do the work, and a null event yields an
 * empty result. Qt gives a source only for drags begun in this application, so a null source is
 * refused before any payload is read.
 */
#include "app/widgets/models/DropData.h"

#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/MyMimeData.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMap>
#include <QVariant>

namespace dropdata {

QList<TREE_NODE_INFO*> NodeRecords(const QMimeData* data, const void* source)
{
    const QString format = QLatin1String(widgets::kItemModelMimeType);
    if (source == nullptr || data == nullptr || !data->hasFormat(format))
        return {};
    QByteArray encoded = data->data(format);
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    QList<TREE_NODE_INFO*> records;
    while (!stream.atEnd()) {
        int row = 0;
        int column = 0;
        QMap<int, QVariant> roles;
        // Each item is encoded as row, column and role map, and must be read in that order. One
        // bad entry discards the records collected so far, so callers get the whole drag or
        // nothing.
        stream >> row >> column >> roles;
        if (stream.status() != QDataStream::Ok)
            return {};
        TREE_NODE_INFO* record = treenode::RecordFromValue(roles.value(treenode::kNodeRole));
        if (record == nullptr)
            return {};
        records.append(record);
    }
    return records;
}

QList<TREE_NODE_INFO*> NodeRecords(const QDropEvent* event)
{
    return event == nullptr ? QList<TREE_NODE_INFO*>() : NodeRecords(event->mimeData(), event->source());
}

void* DraggedObject(const QMimeData* data, const void* source)
{
    // The cast gives null for any other kind of mime data, and also when data itself is null.
    const auto* mine = qobject_cast<const MyMimeData*>(data);
    if (source == nullptr || mine == nullptr)
        return nullptr;
    return mine->GetData();
}

void* DraggedObject(const QDropEvent* event)
{
    return event == nullptr ? nullptr : DraggedObject(event->mimeData(), event->source());
}

}  // namespace dropdata
