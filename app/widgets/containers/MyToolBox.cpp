/*
 * Pairs header buttons with pages in two lists that share one index, and lets one pair at a time
 * be current. A header's pressed signal, or a caller's index, ends in setCurrentItem, which
 * announces the old pair, moves the checked state to the new header and announces the new pair.
 * Nothing is current until the first such call.
 */
#include "app/widgets/containers/MyToolBox.h"

#include "app/widgets/containers/ToolBoxItem.h"

#include <QVBoxLayout>

CMyToolBox::CMyToolBox(QWidget* parent) : QFrame(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void CMyToolBox::addItem(const QString& title, QWidget* page, int type)
{
    auto* header = new CToolBoxItem(title, page, type);
    if (page != nullptr)
        page->hide();
    m_layout->addWidget(header);
    if (page != nullptr)
        m_layout->addWidget(page);
    m_items.append(header);
    // A null page is stored as well; otherwise the indexes of m_pages and m_items would drift
    // apart.
    m_pages.append(page);
    connect(header, qOverload<QWidget*>(&CToolBoxItem::pressed), this,
            qOverload<QWidget*>(&CMyToolBox::setCurrentItem));
}

int CMyToolBox::currentIndex() const
{
    return m_items.indexOf(m_currentItem);
}

QWidget* CMyToolBox::currentWidget() const
{
    if (m_currentItem != nullptr)
        return m_pages.value(m_items.indexOf(m_currentItem));
    return m_currentPage;
}

void CMyToolBox::setCurrentItem(QWidget* item)
{
    // Compared as widgets: anything but a header of this tool box changes nothing.
    int index = -1;
    for (int i = 0; i < m_items.size() && index < 0; ++i) {
        if (static_cast<QWidget*>(m_items.at(i)) == item)
            index = i;
    }
    if (index < 0)
        return;
    // Sent while the old item is still current: on the first selection the listeners get a null
    // page and then -1.
    emit currentItemChanging(m_currentItem != nullptr ? m_currentPage : nullptr);
    emit currentItemChanging(currentIndex());
    // Unchecking comes first, so selecting the current item again ends with it checked.
    if (m_currentItem != nullptr)
        m_currentItem->setChecked(false);
    m_currentItem = m_items.at(index);
    m_currentPage = m_pages.at(index);
    m_currentItem->setChecked(true);
    emit currentItemChanged(m_currentPage);
    emit currentItemChanged(index);
}

void CMyToolBox::setCurrentItem(int index)
{
    if (index < 0) {
        // Hides the page but keeps the item current, silently.
        if (m_currentItem != nullptr)
            m_currentItem->setChecked(false);
        return;
    }
    if (index < m_items.size())
        setCurrentItem(static_cast<QWidget*>(m_items.at(index)));
}
