#pragma once
// How the recording plan page shows its cameras: each list item is painted as one entry (camera
// picture, camera text, close mark) instead of carrying a widget tree of its own, so a page of
// hundreds of cameras builds in a moment. A click on the close mark asks for the entry's removal.
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class CCameraItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The item data the entry shows: the camera text (also its tool tip).
    static constexpr int kTextRole = Qt::UserRole + 3;

    explicit CCameraItemDelegate(QObject* parent = nullptr);

    // The parts of an entry within its rectangle.
    static QRect PictureRect(const QRect& entry);
    static QRect TextRect(const QRect& entry);
    static QRect CloseRect(const QRect& entry);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // The close mark of this entry was clicked (pressed and released on it).
    void closeClicked(const QPersistentModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QPersistentModelIndex m_pressed;
};
