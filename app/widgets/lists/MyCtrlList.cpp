/*
 * Keeps checkable items in a layout, an exclusive button group and m_items, which must hold the
 * same items; m_items gives the row numbers. A click passes through the group to buttonClicked and
 * on to setCurrentIndex, while an item's close signal leads to removeItem and removeAt. The
 * checked button tells which item is current, and m_currentRow remembers the last row set, so that
 * a change can be noticed.
 */
#include "app/widgets/lists/MyCtrlList.h"

#include "app/widgets/WidgetConstants.h"
#include "app/widgets/lists/MyListItem.h"

#include <QButtonGroup>
#include <QVBoxLayout>

CMyCtrlList::CMyCtrlList(QWidget* parent) : QScrollArea(parent)
{
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    inner->setStyleSheet(QLatin1String(widgets::kListInnerStyle));
    setWidget(inner);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_layout = new QVBoxLayout(inner);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_layout->setSizeConstraint(QLayout::SetMaximumSize);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &CMyCtrlList::buttonClicked);
}

CMyListItem* CMyCtrlList::addItem(const QString& text)
{
    auto* item = new CMyListItem(text, this);
    appendItem(item);
    return item;
}

int CMyCtrlList::appendItem(CMyListItem* item)
{
    m_layout->addWidget(item, 0);
    m_items.append(item);
    // Added without an id, so the group assigns one of its own; ids are therefore not rows.
    m_group->addButton(item);
    connect(item, &CMyListItem::close, this, &CMyCtrlList::removeItem);
    return m_items.size() - 1;
}

bool CMyCtrlList::TakeRow(int row)
{
    // m_currentRow is left as it was; the callers put it right through setCurrentIndex.
    const bool wasCurrent = row == m_currentRow;
    CMyListItem* taken = m_items.takeAt(row);
    m_layout->removeWidget(taken);
    m_group->removeButton(taken);
    disconnect(taken, &CMyListItem::close, this, &CMyCtrlList::removeItem);
    return wasCurrent;
}

void CMyCtrlList::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    CMyListItem* removed = m_items.at(row);
    const bool wasCurrent = TakeRow(row);
    // The item may be the sender of the close signal that led here.
    removed->hide();
    removed->deleteLater();
    if (wasCurrent)
        emit currentItemRemoved(row);
    emit itemRemoved(row);
    // The neighbour becomes current even if another row was. In a list of four, removing row 1
    // selects the item that moves up into row 1, and removing row 3 selects row 2. Removing the
    // last remaining item reports a null item and -1.
    setCurrentIndex(row < m_items.size() ? row : row - 1);
}

void CMyCtrlList::removeItem(CMyListItem* item)
{
    // An item not in the list gives -1, which removeAt ignores.
    removeAt(m_items.indexOf(item));
}

int CMyCtrlList::eraseItem(int position)
{
    if (position < 0 || position >= m_items.size())
        return position;
    // The item stays a child of the inner widget, neither hidden nor deleted, and itemRemoved is
    // not emitted: what becomes of it is up to the caller.
    const bool wasCurrent = TakeRow(position);
    if (wasCurrent)
        emit currentItemRemoved(position);
    setCurrentIndex(position < m_items.size() ? position : position - 1);
    // The following item has moved up into this position, so a loop can go on from the returned
    // value.
    return position;
}

void CMyCtrlList::clear()
{
    for (CMyListItem* each : std::as_const(m_items)) {
        m_layout->removeWidget(each);
        m_group->removeButton(each);
        // deleteLater acts only when control returns to the event loop; hiding takes the item off
        // the screen at once. No signals are sent for a clear.
        each->hide();
        each->deleteLater();
    }
    m_items.clear();
    m_currentRow = -1;
}

void CMyCtrlList::Uncheck(int row)
{
    if (row >= 0 && row < m_items.size())
        m_items.at(row)->setChecked(false);
}

void CMyCtrlList::setCurrentIndex(int row)
{
    if (m_items.isEmpty()) {
        emit currentItemChanged(static_cast<CMyListItem*>(nullptr));
        m_currentRow = -1;
    } else {
        // Out-of-range rows are clamped, not refused: with five items, 9 selects row 4 and -1
        // selects row 0. The signals go out even if the row stays the same.
        row = qBound(0, row, static_cast<int>(m_items.size()) - 1);
        Uncheck(m_currentRow);
        CMyListItem* current = m_items.at(row);
        current->setChecked(true);
        m_currentRow = row;
        emit currentItemChanged(current);
    }
    emit currentItemChanged(m_currentRow);
}

void CMyCtrlList::setCurrentItem(CMyListItem* item, bool notify)
{
    if (item != nullptr) {
        Uncheck(m_currentRow);
        item->setChecked(true);
        // Read back from the group after the check, so the row matches the button that is really
        // checked.
        m_currentRow = m_items.indexOf(static_cast<CMyListItem*>(m_group->checkedButton()));
    }
    if (notify) {
        emit currentItemChanged(item);
        emit currentItemChanged(m_currentRow);
    }
}

CMyListItem* CMyCtrlList::currentItem() const
{
    return static_cast<CMyListItem*>(m_group->checkedButton());
}

int CMyCtrlList::currentIndex() const
{
    return m_items.indexOf(currentItem());
}

CMyListItem* CMyCtrlList::item(int row) const
{
    return m_items.value(row, nullptr);
}

void CMyCtrlList::buttonClicked(int id)
{
    auto* clicked = static_cast<CMyListItem*>(m_group->button(id));
    const int row = m_items.indexOf(clicked);
    // The group has already checked the clicked button by now, so currentIndex() would show no
    // change; only m_currentRow still holds the former row.
    if (row < 0 || row == m_currentRow)
        return;
    emit itemClicked(clicked);
    emit itemClicked(row);
    setCurrentIndex(row);
}
