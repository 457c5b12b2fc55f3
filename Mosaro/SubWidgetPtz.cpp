// PTZ steering of the mouse layer: the pointer's sector and the wheel zoom.
#include "Mosaro/SubWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/MouseLayerClock.h"
#include "Mosaro/PtzDirection.h"
#include "Mosaro/include/MosaroValues.h"

#include <QDebug>
#include <QWheelEvent>

// Keeps the running command in step with the sector under the pointer. Without a pressed button
// only the cursor and direction change; with one, crossing a border ends the old command before
// the new one starts.
void QSubWidget::OnPtzMove(const QPoint& pos)
{
    // A held button keeps moves coming from outside the surface; leaving it ends the command.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() > 2 * m_halfWidth || pos.y() > 2 * m_halfHeight) {
        SetMouseCursor(-1);
        emit sig_sendPtzCommand(m_runningCommand, PTZ_STOP);
        m_runningCommand = PTZ_NONE;
        // Needed after SetMouseCursor(-1), which has stored -1 as the direction.
        m_direction = PTZ_NONE;
        return;
    }
    // Must come first, as it sets the m_direction compared below.
    SetMouseCursor(mosaro::PtzPointerCode(pos.x(), pos.y(), m_halfWidth, m_halfHeight, m_deadZoneX, m_deadZoneY));
    if (m_direction == m_runningCommand && m_direction != PTZ_NONE)
        return;
    if (!m_leftPressed)
        return;
    // From PTZ_UP to PTZ_RIGHT_UP this sends a stop, then a start. Entering the dead zone sends
    // just the stop and leaves no command running.
    if (m_runningCommand > PTZ_NONE) {
        emit sig_sendPtzCommand(m_runningCommand, PTZ_STOP);
        m_runningCommand = m_direction;
    }
    if (m_direction > PTZ_NONE) {
        emit sig_sendPtzCommand(m_direction, PTZ_START);
        m_runningCommand = m_direction;
    }
}

void QSubWidget::OnWheel(const QWheelEvent* event)
{
    // Each wheel event renews this time and so puts off the stop in OnWheelTick.
    m_lastWheelMs = m_clock->NowMs();
    const int delta = event->angleDelta().y();
    qDebug() << "mousewheel" << delta << m_lastWheelMs;
    if (delta > 0) {
        // No timer means no zoom is running. Further events in the same direction send nothing, so
        // one start covers a whole series.
        if (m_wheelTimer == 0) {
            emit sig_sendPtzCommand(PTZ_ZOOM_IN, PTZ_START);
            qDebug() << "gozoomin";
            m_zoomCommand = PTZ_ZOOM_IN;
            m_wheelTimer = m_clock->StartTimer(this, mosaro::kWheelZoomInTimerMs);
        } else if (m_zoomCommand == PTZ_ZOOM_OUT) {
            emit sig_sendPtzCommand(PTZ_ZOOM_OUT, PTZ_STOP);
            emit sig_sendPtzCommand(PTZ_ZOOM_IN, PTZ_START);
            m_zoomCommand = PTZ_ZOOM_IN;
        }
        return;
    }
    if (m_wheelTimer == 0) {
        emit sig_sendPtzCommand(PTZ_ZOOM_OUT, PTZ_START);
        m_zoomCommand = PTZ_ZOOM_OUT;
        qDebug() << "gozoomout";
        m_wheelTimer = m_clock->StartTimer(this, mosaro::kWheelZoomOutTimerMs);
    } else if (m_zoomCommand == PTZ_ZOOM_IN) {
        emit sig_sendPtzCommand(PTZ_ZOOM_IN, PTZ_STOP);
        emit sig_sendPtzCommand(PTZ_ZOOM_OUT, PTZ_START);
        m_zoomCommand = PTZ_ZOOM_OUT;
    }
}

void QSubWidget::OnWheelTick()
{
    const qint64 now = m_clock->NowMs();
    qDebug() << "timerEvent" << now;
    // The wheel has no release event, so the zoom ends at the first tick after kWheelQuietMs
    // without a wheel event.
    if (now - m_lastWheelMs < mosaro::kWheelQuietMs)
        return;
    qDebug() << m_zoomCommand;
    // The stop must name the running zoom, so it is sent before m_zoomCommand is cleared.
    emit sig_sendPtzCommand(m_zoomCommand, PTZ_STOP);
    StopTimer(m_wheelTimer);
    m_zoomCommand = PTZ_NONE;
}
