/*
 * Turns mouse presses into sig_btnClick. Without toggle mode the press sends start and the release
 * sends stop; in toggle mode the press sends nothing and the release sends start or stop by the
 * checked state. Nothing is sent until setCommand has been called.
 */
#include "app/widgets/buttons/PushButton.h"

#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/CheckedLook.h"

CPushButton::CPushButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // emitChecked reaches setChecked through this connection, so one emission updates the button
    // and informs outside listeners.
    connect(this, &CPushButton::sig_btnChecked, this, &CPushButton::setChecked);
}

void CPushButton::setCommand(int code)
{
    m_command = code;
    // A separate flag leaves 0 usable as a command code.
    m_hasCommand = true;
}

void CPushButton::setToggleMode(bool on)
{
    m_toggleMode = on;
}

void CPushButton::emitChecked(bool checked)
{
    emit sig_btnChecked(checked);
}

void CPushButton::setChecked(bool checked)
{
    widgets::SetBold(this, checked);
    QToolButton::setChecked(checked);
}

void CPushButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    widgets::SetBold(this, true);
    if (m_hasCommand && !m_toggleMode)
        emit sig_btnClick(m_command, widgets::kPushActionStart);
}

void CPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler toggles a checkable button, so the toggle mode reads the new state.
    QToolButton::mouseReleaseEvent(event);
    widgets::SetBold(this, false);
    if (!m_hasCommand)
        return;
    if (m_toggleMode)
        emit sig_btnClick(m_command, isChecked() ? widgets::kPushActionStart : widgets::kPushActionStop);
    else
        emit sig_btnClick(m_command, widgets::kPushActionStop);
}
