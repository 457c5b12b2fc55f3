#pragma once
// The colour page of the tools panel: brightness, contrast, hue and saturation of the active live
// window (1-128, 64 when unknown). Moving a slider sets all four on the window's video; a window
// activation asks the window for its values, which arrive later as a colour notification.
#include "app/live/ptz/PtzDeps.h"

#include <QWidget>

class CMySlider;
class QLabel;

class CColorControlWidget : public QWidget {
    Q_OBJECT
public:
    CColorControlWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps);

    void SetActiveWnd(int window);
    int Brightness() const;
    int Contrast() const;
    int Saturation() const;
    int Hue() const;
    CMySlider* BrightnessSlider() const { return m_brightness; }
    CMySlider* ContrastSlider() const { return m_contrast; }
    CMySlider* SaturationSlider() const { return m_saturation; }
    CMySlider* HueSlider() const { return m_hue; }

public slots:
    void slot_ColorChanged(int value);
    void slot_ContrastChanged(int value);
    void slot_SaturationChanged(int value);
    void slot_HueChanged(int value);
    void slot_SetColorPose(int nlight, int nContrast, int nsaturation, int nHue);

private:
    CMySlider* MakeSlider(QLabel*& valueLabel);
    void Send(int brightness, int contrast, int saturation, int hue);

    live::LIVE_PANEL_DEPS m_deps;
    CMySlider* m_brightness = nullptr;
    CMySlider* m_contrast = nullptr;
    CMySlider* m_saturation = nullptr;
    CMySlider* m_hue = nullptr;
    QLabel* m_brightnessValue = nullptr;
    QLabel* m_contrastValue = nullptr;
    QLabel* m_saturationValue = nullptr;
    QLabel* m_hueValue = nullptr;
};
