/*
 * Draws a checkable button whose text is painted by hand over the styled tool button, so hover and
 * checked can change its colour without a new style sheet. The two colours are read from the skin
 * once, in the constructor. Entering and leaving flip m_hover and repaint, and paintEvent takes
 * its pen from textColor.
 */
#include "app/widgets/buttons/MyToolButton.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/CheckedLook.h"

#include <QPainter>

CMyToolButton::CMyToolButton(const QString& text, QWidget* attached) : QToolButton(nullptr), m_text(text), m_attached(attached)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFixedHeight(widgets::kToolButtonHeight);

    const SKIN_VALUES& skin = CAppContext::GetInstance()->m_skin;
    m_normalColor = skin.subSideItemColor.rgb();
    m_selectedColor = skin.subSideItemSelColor.rgb();
    const QColor& border = skin.subItemBorderColor;
    setStyleSheet(QString::asprintf(widgets::kToolButtonStyle, skin.subItemBorderWidth, border.red(), border.green(),
                                    border.blue(), qRed(m_normalColor), qGreen(m_normalColor), qBlue(m_normalColor)));
}

void CMyToolButton::setDisplayText(const QString& text)
{
    m_text = text;
    update();
}

QRgb CMyToolButton::textColor() const
{
    return (isChecked() || m_hover) ? m_selectedColor : m_normalColor;
}

// Hides the non-virtual base slot, so the bold text and the attached widget follow calls made
// through this class.
void CMyToolButton::setChecked(bool checked)
{
    widgets::ApplyCheckedLook(this, m_attached, checked);
    QToolButton::setChecked(checked);
}

void CMyToolButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void CMyToolButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void CMyToolButton::paintEvent(QPaintEvent* event)
{
    // The base goes first because it paints the button's background; it is never given m_text, so
    // the text is drawn once, on top.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor::fromRgb(textColor()));
    painter.drawText(QRect(widgets::kToolButtonTextLeft, 0, width() - widgets::kToolButtonTextMargins, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
