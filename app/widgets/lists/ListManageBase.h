#pragma once
// An item list with an add button that floats below the last item and creates new items.
#include "app/widgets/lists/MyCtrlList.h"

class CPushButton;

class CListManageBase : public CMyCtrlList {
    Q_OBJECT
public:
    explicit CListManageBase(QWidget* parent = nullptr);

    virtual CMyListItem* createItem(const QString& text);
    void clear();
    CPushButton* addButton() const { return m_addButton; }
    int capacity() const { return m_capacity; }

public slots:
    virtual void newItem();
    void listItemRemoved(int row);

signals:
    void itemCreated();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CPushButton* m_addButton = nullptr;
    int m_capacity = 0;
    int m_addX = 0;
    int m_addWidth = 0;
    bool m_placed = false;
};
