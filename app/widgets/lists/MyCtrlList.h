#pragma once
// A vertical, scrolling list of checkable items of which at most one is current; each item can
// be closed by its cross.
#include <QList>
#include <QScrollArea>

class CMyListItem;
class QButtonGroup;
class QVBoxLayout;

class CMyCtrlList : public QScrollArea {
    Q_OBJECT
public:
    explicit CMyCtrlList(QWidget* parent = nullptr);

    CMyListItem* addItem(const QString& text);
    int appendItem(CMyListItem* item);
    // Takes the item at `position` out of the list without deleting it; returns the position
    // after it.
    int eraseItem(int position);
    void clear();
    void setCurrentIndex(int row);
    void setCurrentItem(CMyListItem* item, bool notify);
    CMyListItem* currentItem() const;
    int currentIndex() const;
    int selectedIndex() const { return currentIndex(); }
    CMyListItem* item(int row) const;
    int indexOf(CMyListItem* item) const { return m_items.indexOf(item); }
    int count() const { return m_items.size(); }

public slots:
    virtual void removeAt(int row);
    virtual void removeItem(CMyListItem* item);
    void buttonClicked(int id);

signals:
    void itemClicked(int row);
    void itemClicked(CMyListItem* item);
    void currentItemChanged(int row);
    void currentItemChanged(CMyListItem* item);
    void itemRemoved(int row);
    void currentItemRemoved(int row);

private:
    // Takes the item of `row` out of layout, group and list; true when it was the current row.
    bool TakeRow(int row);
    void Uncheck(int row);

    QVBoxLayout* m_layout = nullptr;
    QList<CMyListItem*> m_items;
    QButtonGroup* m_group = nullptr;
    int m_currentRow = -1;
};
