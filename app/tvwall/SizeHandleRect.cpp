/*
 * Resizes another widget while this one is dragged. A press records the target's size and the
 * cursor position, a move works out the new size from that starting point, and the release emits a
 * signal if the size has changed. The handle state controls visibility and the painted outline.
 */
#include "app/tvwall/SizeHandleRect.h"

#include "app/tvwall/ResizeRules.h"
#include "app/tvwall/TvWallConstants.h"

#include <QMouseEvent>
#include <QPainter>

using namespace tvwall;

SizeHandleRect::SizeHandleRect(QWidget* parent, int position, QWidget* target)
    : QWidget(parent), m_position(position), m_pTarget(target)
{
    setFixedSize(kHandleSize, kHandleSize);
    setBackgroundRole(QPalette::Text);
    setAutoFillBackground(true);
    setMouseTracking(false);
    setCursor(HandleCursor(position));
}

void SizeHandleRect::setHandleState(int state)
{
    if (state == m_handleState)
        return;
    if (state == kHandleHidden) {
        hide();
    } else if (state == kHandleActive) {
        show();
        raise();
    }
    m_handleState = state;
}

void SizeHandleRect::paintEvent(QPaintEvent*)
{
    if (m_handleState != kHandleActive)
        return;
    QPainter painter(this);
    painter.setPen(Qt::blue);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the given size, so 1 is
    // subtracted to keep them inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void SizeHandleRect::mousePressEvent(QMouseEvent* event)
{
    // Accepted for the other buttons too, so their presses do not travel on to the parent.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressSize = m_lastSize = m_pTarget->size();
    // Measured in the target's coordinates, whose origin stays put while the target is resized
    // from its right or bottom edge.
    m_pressPoint = m_lastPoint = m_pTarget->mapFromGlobal(event->globalPosition().toPoint());
}

void SizeHandleRect::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_lastPoint = m_pTarget->mapFromGlobal(event->globalPosition().toPoint());
    const QSize delta = MaskDelta(m_position, QSize(m_lastPoint.x() - m_pressPoint.x(), m_lastPoint.y() - m_pressPoint.y()));
    if (delta != QSize(0, 0))
        tryResize(delta);
}

void SizeHandleRect::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    // The rectangles carry the press and release points as their width and height, not the
    // target's size.
    if (m_pressSize != m_lastSize)
        emit mouseButtonReleased(QRect(0, 0, m_pressPoint.x(), m_pressPoint.y()),
                                 QRect(0, 0, m_lastPoint.x(), m_lastPoint.y()));
}

void SizeHandleRect::tryResize(const QSize& delta)
{
    // The delta counts from the press rather than the last move, so movement cut off by a limit
    // does not add up.
    const QSize size = DraggedSize(m_pressSize, delta, m_pTarget->minimumSizeHint(), m_pTarget->minimumSize(),
                                   m_pTarget->maximumSize());
    if (size == m_pTarget->size())
        return;
    m_pTarget->resize(size);
    // Read back from the target, which has the final say on its size.
    m_lastSize = m_pTarget->size();
}
