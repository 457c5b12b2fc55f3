// The map view's drops: device channels from the device tree and pictures from the picture list.
// Both are taken only from drags of this process, through the widget kit's drop helper.
#include "app/core/DataCenter.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/ListWidgetWithDrag.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapView.h"
#include "app/emap/MyListWidgetItem.h"
#include "app/store/XmlFileIo.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/DropData.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QDropEvent>
#include <QMimeData>

const QObject* CMapView::dropSource(const QDropEvent* event) const
{
    return event->source();
}

void CMapView::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags of every format are let in here; dropEvent is where the format is checked.
    event->acceptProposedAction();
}

void CMapView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void CMapView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data == nullptr) {
        event->ignore();
        return;
    }
    // The event gives viewport pixels; mapping them to the scene puts the hot point under the
    // cursor at any zoom or scroll position.
    const QPoint at = mapToScene(event->position().toPoint()).toPoint();
    const QObject* source = dropSource(event);
    // Channels are tested first, so data carrying both formats counts as channels.
    if (data->hasFormat(QLatin1String(widgets::kItemModelMimeType)))
        dropChannels(data, source, at);
    else if (data->hasFormat(QLatin1String(models::kMimeDataFormat)))
        dropPicture(data, source, at);
    else
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CMapView::dropChannels(const QMimeData* data, const QObject* source, const QPoint& at)
{
    const QList<TREE_NODE_INFO*> nodes = dropdata::NodeRecords(data, source);
    for (const TREE_NODE_INFO* node : nodes) {
        DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(node->id);
        if (device == nullptr)
            continue;
        // A device node stands for video; for other nodes the kind is taken from their video
        // field.
        const int channelType = node->type == treenode::kNodeDevice ? emap::kKindVideo : node->video;
        // The id and channel are packed into one key, so a pair that does not fit is passed over.
        if (emap::KeyFits(device->ID, node->channel)) {
            auto* element = new TiXmlElement(emap::kDeviceTag);
            store::SetUnsigned(element, "id", static_cast<uint32_t>(device->ID));
            store::SetUnsigned(element, "channel", static_cast<uint32_t>(node->channel));
            store::SetUnsigned(element, "channelType", static_cast<uint32_t>(channelType));
            // On success the document owns the element, so it is deleted only after a refusal.
            if (!addItem(element, at))
                delete element;
        }
        // Each device found is released, also when its hot point was refused.
        device->Release();
    }
}

void CMapView::dropPicture(const QMimeData* data, const QObject* source, const QPoint& at)
{
    // The object is trusted only when the drag came from a picture list that holds it.
    const auto* list = qobject_cast<const CListWidgetWithDrag*>(source);
    void* object = dropdata::DraggedObject(data, source);
    if (list == nullptr || object == nullptr || !list->holds(object))
        return;
    // dynamic_cast cannot start from void*, so the pointer is first turned back into a
    // QListWidgetItem; entries of another class then give null.
    auto* entry = dynamic_cast<CMyListWidgetItem*>(static_cast<QListWidgetItem*>(object));
    // The result can be ignored: the scene builds its own link element, and the entry's element
    // stays where it is either way.
    if (entry != nullptr && entry->element() != nullptr)
        addItem(entry->element(), at);
}
