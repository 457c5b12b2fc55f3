/*
 * Builds a menu that holds a single vertical slider with a fixed length and value range.
 */
#include "Mosaro/VoiceControl.h"

#include "Mosaro/MosaroConstants.h"

#include <QSlider>
#include <QVBoxLayout>

CVoiceControl::CVoiceControl()
    : m_slider(new QSlider(Qt::Vertical))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mosaro::kVoiceMenuMargin, mosaro::kVoiceMenuMargin, mosaro::kVoiceMenuMargin,
                               mosaro::kVoiceMenuMargin);
    // The slider was created without a parent; adding it to the layout makes the menu its owner.
    layout->addWidget(m_slider);
    m_slider->setFixedHeight(mosaro::kVolumeSliderWidth);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setRange(mosaro::kVolumeMin, mosaro::kVolumeMax);
}
