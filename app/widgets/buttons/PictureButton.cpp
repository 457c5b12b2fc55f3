/*
 * Shows one picture per state as the palette's background brush, scaled to the button. Hover,
 * release, resize, toggle and enable changes each work out a state number and hand it to
 * applyState, the one place that changes the look. setPictures must come after setCheckable,
 * because it records whether the button is checkable and later state choices use that record.
 */
#include "app/widgets/buttons/PictureButton.h"

#include "app/widgets/WidgetConstants.h"

#include <QPalette>
#include <QPixmap>

namespace {

// The picture for a held, hovered or resting button; checked buttons use the checked row.
int StateFor(bool checked, bool pressed, bool hover)
{
    // Both rows run resting, hover, pressed, and pressed wins over hover: a checked button that is
    // held gives kStateChecked + 2.
    const int base = checked ? widgets::kStateChecked : widgets::kStateNormal;
    if (pressed)
        return base + 2;
    if (hover)
        return base + 1;
    return base;
}

}  // namespace

CPictureButton::CPictureButton(QWidget* parent) : QToolButton(parent) {}

void CPictureButton::setPictures(const QStringList& pictures)
{
    m_pictures = pictures;
    m_checkable = isCheckable();
    // The unique connection keeps repeated setPictures calls from running on_clicked several times
    // per toggle.
    if (m_checkable)
        connect(this, &QAbstractButton::toggled, this, &CPictureButton::on_clicked, Qt::UniqueConnection);
    applyState(isCheckedState() ? widgets::kStateChecked : widgets::kStateNormal);
}

// Takes effect at the next applyState, so colours set before the pictures show from the start.
void CPictureButton::setFontColors(const QStringList& colours)
{
    m_fontColors = colours;
    m_coloured = true;
}

void CPictureButton::applyState(int state)
{
    if (m_pictures.size() < widgets::kPictureMinCount)
        return;
    // A state without a picture leaves the old picture in place, and m_shownState with it.
    if (state < 0 || state > widgets::kPictureMaxState || state >= m_pictures.size()
        || m_pictures.at(state).isEmpty()) {
        update();
        return;
    }
    if (m_coloured) {
        // Checked states share the pressed text colour.
        const int colourIndex = state < widgets::kStateChecked ? state : widgets::kStatePressed;
        setStyleSheet(QString::fromLatin1(widgets::kPictureColorStyle).arg(m_fontColors.value(colourIndex)));
    }
    const QPixmap picture(m_pictures.at(state));
    if (!picture.isNull()) {
        QPalette pal = palette();
        pal.setBrush(backgroundRole(),
                     QBrush(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        setPalette(pal);
        setAutoFillBackground(true);
        m_shownState = state;
    }
    update();
}

void CPictureButton::setEnabled(bool enable)
{
    if (isCheckedState())
        applyState(enable ? widgets::kStateChecked : widgets::kStateCheckedDisabled);
    else
        applyState(enable ? widgets::kStateNormal : widgets::kStateDisabled);
    QToolButton::setEnabled(enable);
}

void CPictureButton::on_clicked(bool checked)
{
    applyState(StateFor(checked, m_pressed, m_hover));
}

void CPictureButton::mousePressEvent(QMouseEvent* event)
{
    // The picture stays as it is while the button is held.
    m_pressed = true;
    QToolButton::mousePressEvent(event);
}

void CPictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base handler, which toggles a checkable button and so runs on_clicked: a
    // hovered, unchecked one first gets kStateNormal + 1, then kStateChecked + 1.
    m_pressed = false;
    if (isEnabled())
        applyState(StateFor(isCheckedState(), false, m_hover));
    QToolButton::mouseReleaseEvent(event);
}

void CPictureButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    if (isEnabled())
        applyState(isCheckedState() ? widgets::kStateCheckedHover : widgets::kStateHover);
    QToolButton::enterEvent(event);
}

void CPictureButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    if (isEnabled())
        applyState(StateFor(isCheckedState(), m_pressed, false));
    QToolButton::leaveEvent(event);
}

void CPictureButton::resizeEvent(QResizeEvent* event)
{
    // The brush holds a picture scaled to the old size, so the current state is applied again.
    if (isEnabled())
        applyState(StateFor(isCheckedState(), m_pressed, m_hover));
    else
        applyState(isCheckedState() ? widgets::kStateCheckedDisabled : widgets::kStateDisabled);
    QWidget::resizeEvent(event);
}
