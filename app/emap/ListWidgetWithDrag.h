#pragma once
// The editor's picture list: reports right clicks for the context menu and drags a picture so
// that it can be dropped on a map as a link.
#include <QListWidget>

class CMyListWidgetItem;

class CListWidgetWithDrag : public QListWidget {
    Q_OBJECT
public:
    explicit CListWidgetWithDrag(QWidget* parent = nullptr);

    // True when `item` is an entry of this list (drops check what a drag hands them).
    bool holds(const void* item) const;

signals:
    void itemRclicked(CMyListWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void performDrag();

    QPoint m_pressPos;
};
