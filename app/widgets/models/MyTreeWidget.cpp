/*
 * Offers the current item as a drag once the mouse has moved far enough with the left button down,
 * and accepts such drags from other trees of this class. The payload carries an object pointer
 * taken from the item, not a copy of the row. Enter, move and drop events share one acceptance
 * rule, so the cursor shown during a drag agrees with the drop.
 */
#include "app/widgets/models/MyTreeWidget.h"

#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/MyMimeData.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>

QMyTreeWidget::QMyTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
}

void QMyTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // The base runs first so that currentItem() below is the item just pressed.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    else if (event->button() == Qt::RightButton && currentItem() != nullptr)
        emit RclickDeviceTree(currentItem(), 0);
}

void QMyTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a limit of 10, moving 6 across and 4 down starts
    // a drag.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        StartDrag();
    QTreeWidget::mouseMoveEvent(event);
}

void QMyTreeWidget::StartDrag()
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragPayload(item));
    if (!item->icon(0).isNull())
        drag->setPixmap(item->icon(0).pixmap(models::kDragIconSize, models::kDragIconSize, QIcon::Normal, QIcon::On));
    // Blocks in its own event loop until the drag ends. The drag object owns the payload.
    drag->exec(Qt::MoveAction);
}

void* QMyTreeWidget::DragObject(const QTreeWidgetItem* item)
{
    const qlonglong object = item->data(0, treenode::kDragObjectRole).toLongLong();
    return reinterpret_cast<void*>(static_cast<quintptr>(object));
}

MyMimeData* QMyTreeWidget::DragPayload(const QTreeWidgetItem* item)
{
    auto* data = new MyMimeData;
    data->SetData(DragObject(item));
    data->setText(QLatin1String(models::kDragText));
    return data;
}

bool QMyTreeWidget::AcceptsDragFrom(const QObject* source) const
{
    // The cast gives null for a null source, as when the drag comes from another process, and for
    // other widgets.
    const auto* tree = qobject_cast<const QMyTreeWidget*>(source);
    return tree != nullptr && tree != this;
}

void QMyTreeWidget::AcceptMove(QDropEvent* event)
{
    if (AcceptsDragFrom(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QMyTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptMove(event);
}

void QMyTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptMove(event);
}

void QMyTreeWidget::dropEvent(QDropEvent* event)
{
    // The base drop handler is not called, so accepting inserts no item here.
    AcceptMove(event);
}
