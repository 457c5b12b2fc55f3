/*
 * Adds a floating button to the item list and keeps it below the last item, or at the bottom edge
 * once the list is full. Creating, removing, clearing and resizing each place the button anew. The
 * horizontal position is fixed at the first resize, when the widget has a real width.
 */
#include "app/widgets/lists/ListManageBase.h"

#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/PushButton.h"
#include "app/widgets/lists/MyListItem.h"


CListManageBase::CListManageBase(QWidget* parent) : CMyCtrlList(parent)
{
    const CAppContext* context = CAppContext::GetInstance();
    setObjectName(QLatin1String(widgets::kListManageName));
    setStyleSheet(QString::fromLatin1(widgets::kListManageStyle)
                      .arg(context->GetStyleValue(QLatin1String(widgets::kMainBackgroundKey),
                                                  QLatin1String(widgets::kOemStyleFile))));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // A child of the scroll area itself, not of its inner widget, so it does not scroll away with
    // the items.
    m_addButton = new CPushButton(this);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    int width = 0;
    int height = 0;
    m_addButton->setStyleSheet(context->GetToolButtonStyle(QLatin1String(widgets::kAddTourItemGroup), width, height,
                                                           false, false, QLatin1String(widgets::kPicSettingFile)));
    if (width > 0 && height > 0)
        m_addButton->setFixedSize(width, height);
    m_addWidth = m_addButton->width();

    connect(m_addButton, &QAbstractButton::clicked, this, &CListManageBase::newItem);
    connect(this, &CMyCtrlList::itemRemoved, this, &CListManageBase::listItemRemoved);
}

CMyListItem* CListManageBase::createItem(const QString& text)
{
    CMyListItem* created = addItem(text);
    // One row further down for the new item, but never below the place reserved at the bottom
    // edge.
    m_addButton->move(m_addButton->x(),
                      qMin(m_addButton->y() + widgets::kListRowStep, height() - widgets::kAddButtonBottom));
    return created;
}

void CListManageBase::newItem()
{
    // Emitted before the item exists; listeners that need the item get it from the
    // currentItemChanged signals below.
    emit itemCreated();
    CMyListItem* created = createItem(CInitLanguage::GetInstance()->Translate(QLatin1String(widgets::kNewItemTextKey)));
    setCurrentItem(created, true);
}

void CListManageBase::listItemRemoved(int)
{
    // The base class has already dropped the item when it emits itemRemoved, so count() is the new
    // number and gives the first free row.
    if (count() < m_capacity)
        m_addButton->move(m_addButton->x(), count() * widgets::kListRowStep);
}

void CListManageBase::clear()
{
    // The base clear() is not virtual and emits no itemRemoved, so the button has to be sent back
    // to the top here.
    CMyCtrlList::clear();
    m_addButton->move(m_addX, 0);
}

void CListManageBase::resizeEvent(QResizeEvent* event)
{
    CMyCtrlList::resizeEvent(event);
    // One row less than fits is counted, leaving room for the button: with 50 pixels a row, a
    // viewport 520 high gives 10 - 1 = 9.
    m_capacity = maximumViewportSize().height() / widgets::kListCapacityRow - 1;
    if (!m_placed) {
        m_addX = (width() - m_addWidth) / 2;
        m_placed = true;
    }
    int y = 0;
    if (count() >= m_capacity)
        y = height() - widgets::kAddButtonBottom;
    else if (count() > 0)
        y = qMax(0, item(count() - 1)->y() + widgets::kListRowStep);
    m_addButton->move(m_addX, y);
}
