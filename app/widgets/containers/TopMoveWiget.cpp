/*
 * Turns a left drag that starts in the top strip into moves of the grandparent widget. The press
 * records window and cursor positions, and each move is worked out from those two.
 */
#include "app/widgets/containers/TopMoveWiget.h"

#include "app/widgets/WidgetConstants.h"

#include <QMouseEvent>

CTopMoveWiget::CTopMoveWiget(QWidget* parent) : QFrame(parent) {}

QWidget* CTopMoveWiget::MovedWindow() const
{
    return parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr;
}

void CTopMoveWiget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (event->position().y() < widgets::kDragZoneDepth)
        m_dragging = true;
    if (QWidget* window = MovedWindow())
        m_windowAtPress = window->pos();
    m_cursorAtPress = event->globalPosition().toPoint();
}

void CTopMoveWiget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = MovedWindow();
    // Global positions are used because this widget travels with the window. A window at (100, 50)
    // pressed at (300, 60) goes to (120, 55) when the cursor reaches (320, 65).
    if (m_dragging && window != nullptr && !window->isFullScreen())
        window->move(m_windowAtPress + (event->globalPosition().toPoint() - m_cursorAtPress));
}

void CTopMoveWiget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}
