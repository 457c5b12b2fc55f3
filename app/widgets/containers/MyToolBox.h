#pragma once
// The accordion: a column of header items, each followed by its page; only the current item's
// page is shown.
#include <QFrame>
#include <QList>

class CToolBoxItem;
class QVBoxLayout;

class CMyToolBox : public QFrame {
    Q_OBJECT
public:
    explicit CMyToolBox(QWidget* parent = nullptr);

    void addItem(const QString& title, QWidget* page, int type);
    int currentIndex() const;
    QWidget* currentWidget() const;
    CToolBoxItem* item(int index) const { return m_items.value(index); }
    int count() const { return m_items.size(); }

public slots:
    void setCurrentItem(QWidget* item);
    void setCurrentItem(int index);

signals:
    void currentItemChanging(QWidget* page);
    void currentItemChanging(int index);
    void currentItemChanged(QWidget* page);
    void currentItemChanged(int index);

private:
    QVBoxLayout* m_layout = nullptr;
    QList<CToolBoxItem*> m_items;
    QList<QWidget*> m_pages;
    CToolBoxItem* m_currentItem = nullptr;
    QWidget* m_currentPage = nullptr;
};
