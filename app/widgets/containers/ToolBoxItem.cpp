/*
 * Draws a skinned header and keeps its look and its page in step with the checked state. A left
 * press only emits pressed with the item itself; the receiver then calls setChecked, which updates
 * look, page and button state.
 */
#include "app/widgets/containers/ToolBoxItem.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/CheckedLook.h"

#include <QMouseEvent>
#include <QPainter>

CToolBoxItem::CToolBoxItem(const QString& title, QWidget* page, int type)
    : QToolButton(nullptr), m_page(page), m_type(type), m_title(title)
{
    // Makes Qt repaint on enter and leave, so the title colour follows m_hover.
    setAttribute(Qt::WA_Hover);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QColor normal;
    QColor checked;
    const QString group = QString::fromLatin1(widgets::kToolBoxGroupTemplate).arg(type);
    // The text start and both colours go in unset and are filled by this lookup, so they may be
    // read only after it.
    setStyleSheet(CAppContext::GetInstance()->GetToolBoxButtonStyle(group, m_textStart, normal, checked,
                                                                    QLatin1String(widgets::kPicSettingFile)));
    m_normalColor = normal.rgb();
    m_checkedColor = checked.rgb();
}

void CToolBoxItem::setPage(QWidget* page)
{
    m_page = page;
    if (m_page != nullptr)
        m_page->hide();
}

QRgb CToolBoxItem::titleColor() const
{
    return (isChecked() || m_hover) ? m_checkedColor : m_normalColor;
}

void CToolBoxItem::setChecked(bool checked)
{
    // setChecked is not virtual in Qt: a call through a QAbstractButton pointer would change the
    // state but skip this step and leave the page as it was.
    widgets::ApplyCheckedLook(this, m_page, checked);
    QToolButton::setChecked(checked);
}

void CToolBoxItem::mousePressEvent(QMouseEvent* event)
{
    // The tool box decides which item is checked: the press is not passed on.
    if (event->button() == Qt::LeftButton)
        emit pressed(this);
}

void CToolBoxItem::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    QToolButton::enterEvent(event);
}

void CToolBoxItem::leaveEvent(QEvent* event)
{
    m_hover = false;
    QToolButton::leaveEvent(event);
}

void CToolBoxItem::paintEvent(QPaintEvent* event)
{
    // The base class paints the skin first; the title is kept in m_title and not set as button
    // text, so it is drawn here on top.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor::fromRgb(titleColor()));
    painter.drawText(QRect(m_textStart, 0, width() - widgets::kToolBoxTitleMargins, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
