/*
 * Remembers where the left button went down and starts a drag of the current entry once the
 * pointer is far enough from there. The drag carries the entry's text and its pointer in a
 * MyMimeData, and holds() can check such a pointer against the list.
 */
#include "app/emap/ListWidgetWithDrag.h"

#include "app/emap/MyListWidgetItem.h"
#include "app/widgets/models/MyMimeData.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

CListWidgetWithDrag::CListWidgetWithDrag(QWidget* parent) : QListWidget(parent) {}

bool CListWidgetWithDrag::holds(const void* item) const
{
    // Only addresses are compared, so even a pointer to a deleted entry may be passed.
    for (int row = 0; row < count(); ++row) {
        if (static_cast<const void*>(this->item(row)) == item)
            return true;
    }
    return false;
}

void CListWidgetWithDrag::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first because it makes the pressed entry current, which the right click
    // below relies on.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
    } else if (event->button() == Qt::RightButton) {
        if (auto* current = dynamic_cast<CMyListWidgetItem*>(currentItem()))
            emit itemRclicked(current);
    }
}

void CListWidgetWithDrag::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        performDrag();
    QListWidget::mouseMoveEvent(event);
}

void CListWidgetWithDrag::performDrag()
{
    QListWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    auto* data = new MyMimeData;
    data->setText(item->text());
    data->SetData(item);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!item->icon().isNull())
        drag->setPixmap(item->icon().pixmap(25, 25));
    drag->exec(Qt::MoveAction);
}
