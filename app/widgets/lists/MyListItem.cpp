/*
 * Implements a checkable tool button with a close cross drawn inside it. The resize handler places
 * the cross, the mouse handlers test the pointer against that rectangle and keep the hover and
 * pressed flags, and the paint handler draws from those flags. Presses on the cross are kept from
 * the base button, so aiming at it does not toggle the item.
 */
#include "app/widgets/lists/MyListItem.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

CMyListItem::CMyListItem(QWidget* w) : CMyToolButton(QString(), w)
{
    Init();
}

CMyListItem::CMyListItem(const QString& text, QWidget* w) : CMyToolButton(text, w)
{
    Init();
    const QString icon = CAppContext::GetInstance()->GetIconPath(QLatin1String(widgets::kListItemIconName),
                                                                 QLatin1String(widgets::kListItemIconGroup));
    // Without the skin picture the item keeps its built-in size rather than shrinking to nothing.
    const QPixmap picture = QFileInfo(icon).isFile() ? QPixmap(icon) : QPixmap();
    // A missing file and a file that cannot be read as a picture both end up as a null pixmap.
    // With a picture, the width may still shrink below it, while the height is fixed to it.
    if (!picture.isNull()) {
        setMaximumWidth(picture.width());
        setFixedHeight(picture.height());
    }
    setStyleSheet(QString::fromLatin1(widgets::kListItemStyle).arg(icon));
}

void CMyListItem::Init()
{
    setCheckable(true);
    // Without tracking, Qt sends move events only while a button is held, and the cross could not
    // light up on plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CMyListItem::setData(int role, const QVariant& value)
{
    m_data.insert(role, value);
}

void CMyListItem::resizeEvent(QResizeEvent* event)
{
    CMyToolButton::resizeEvent(event);
    // The rectangle hangs on the right edge, so it must be computed again at each new width. It
    // lies wholly inside the item only if kCloseMarkRight is at least kCloseMarkSize.
    m_closeRect = QRect(width() - widgets::kCloseMarkRight, widgets::kCloseMarkTop, widgets::kCloseMarkSize,
                        widgets::kCloseMarkSize);
}

void CMyListItem::mouseMoveEvent(QMouseEvent* event)
{
    m_closeHover = m_closeRect.contains(event->position().toPoint());
    update();
}

void CMyListItem::mousePressEvent(QMouseEvent* event)
{
    if (m_closeRect.contains(event->position().toPoint())) {
        m_closePressed = true;
        return;
    }
    CMyToolButton::mousePressEvent(event);
}

void CMyListItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Closing needs both a press that began on the cross and a pointer last seen over it. The
    // hover flag comes from the latest move event, so pressing the cross and dragging away closes
    // nothing.
    if (m_closePressed && m_closeHover) {
        emit close(this);
        return;
    }
    m_closePressed = false;
    CMyToolButton::mouseReleaseEvent(event);
}

void CMyListItem::paintEvent(QPaintEvent* event)
{
    CMyToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen = painter.pen();
    if (m_closePressed)
        pen.setWidth(2);
    painter.setPen(pen);
    painter.drawLine(m_closeRect.topLeft(), m_closeRect.bottomRight());
    painter.drawLine(m_closeRect.topRight(), m_closeRect.bottomLeft());
    if (m_closeHover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 190, 0, 70));
        // The highlight is drawn after the cross but is mostly transparent, so the cross shows
        // through. The adjustment adds 5 pixels each way: a mark covering x 100 to 109 gets a
        // highlight from 97 to 111.
        painter.drawRoundedRect(m_closeRect.adjusted(-3, -3, 2, 2), 3, 3);
    }
}
