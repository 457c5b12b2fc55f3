#pragma once
// An item tree that reports right clicks and moves items to another tree of its kind by drag
// and drop.
#include <QPoint>
#include <QTreeWidget>

class MyMimeData;

class QMyTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit QMyTreeWidget(QWidget* parent = nullptr);

    // Whether a drag from `source` may be dropped here: only from another tree of this kind.
    bool AcceptsDragFrom(const QObject* source) const;
    // The object a drag of the item carries: its column-0 value under role 5, read whole as a
    // 64-bit value (an int would cut a pointer); null without one.
    static void* DragObject(const QTreeWidgetItem* item);
    // The payload a drag of the item carries.
    static MyMimeData* DragPayload(const QTreeWidgetItem* item);
    // The item of an index of this tree's model and back, for views that show this tree's model.
    QTreeWidgetItem* ItemFromIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    QModelIndex IndexOfItem(const QTreeWidgetItem* item) const { return indexFromItem(item); }

signals:
    void RclickDeviceTree(QTreeWidgetItem* item, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void StartDrag();
    void AcceptMove(QDropEvent* event);

    QPoint m_pressPos;
};
