#pragma once
// The pop-up of the live toolbar's volume button: one vertical volume slider.
#include <QMenu>

class QSlider;

class CVoiceControl : public QMenu {
public:
    CVoiceControl();

    QSlider* m_slider;
};
