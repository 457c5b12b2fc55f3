/*
 * Shows four colour sliders and keeps them in step with the active live window. A move by the user
 * runs through the slot of that slider to Send, which passes all four values to the live-view
 * handle. In the other direction, SetActiveWnd asks the handle for the values of a live window,
 * and slot_SetColorPose puts values on the sliders without sending them back.
 */
#include "app/live/panel/ColorControlWidget.h"

#include "app/bus/handles/HandleText.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/PlayWndInfo.h"
#include "app/live/LiveConstants.h"
#include "app/live/panel/PanelConstants.h"
#include "app/widgets/containers/MySlider.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <mutex>

// The context is used without a check and must be set, while the handle may be null. The OEM type
// decides the layout and the order of the rows.
CColorControlWidget::CColorControlWidget(QWidget* parent, live::LIVE_PANEL_DEPS deps) : QWidget(parent), m_deps(deps)
{
    setObjectName(QStringLiteral("CColorControlWidget"));
    m_brightness = MakeSlider(m_brightnessValue);
    m_contrast = MakeSlider(m_contrastValue);
    m_saturation = MakeSlider(m_saturationValue);
    m_hue = MakeSlider(m_hueValue);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    struct Row {
        const char* key;
        CMySlider* slider;
        QLabel* value;
    };
    const int oem = m_deps.context->GetOEMType();
    if (oem == core::kOemMorvik) {
        grid->setSpacing(2);
        const Row rows[] = {{"Brightness:", m_brightness, m_brightnessValue},
                            {"contrast:", m_contrast, m_contrastValue},
                            {"hue:", m_hue, m_hueValue},
                            {"saturation:", m_saturation, m_saturationValue}};
        int line = 0;
        for (const Row& r : rows) {
            grid->addWidget(new QLabel(TranslateKey(r.key), this), line++, 0, 1, 2);
            grid->addWidget(r.slider, line, 0);
            grid->addWidget(r.value, line++, 1);
        }
    } else {
        grid->setHorizontalSpacing(2);
        const Row rows[] = {{"Brightness:", m_brightness, m_brightnessValue},
                            {"hue:", m_hue, m_hueValue},
                            {"contrast:", m_contrast, m_contrastValue},
                            {"saturation:", m_saturation, m_saturationValue}};
        int line = 0;
        // Here each colour takes a single line, with caption, slider and value side by side.
        for (const Row& r : rows) {
            grid->addWidget(new QLabel(TranslateKey(r.key), this), line, 0);
            grid->addWidget(r.slider, line, 1);
            grid->addWidget(r.value, line++, 2);
        }
        if (oem == core::kOemTolvane)
            setStyleSheet(QStringLiteral("color:rgb(255,255,255);"));
    }
    // Connected after MakeSlider has set the default values, so building the page sends no
    // colours.
    connect(m_brightness, &CMySlider::valueChanged, this, &CColorControlWidget::slot_ColorChanged);
    connect(m_hue, &CMySlider::valueChanged, this, &CColorControlWidget::slot_HueChanged);
    connect(m_contrast, &CMySlider::valueChanged, this, &CColorControlWidget::slot_ContrastChanged);
    connect(m_saturation, &CMySlider::valueChanged, this, &CColorControlWidget::slot_SaturationChanged);
}

// Creates a slider together with its number label, which is handed back through the reference. The
// label follows the slider by a connection of its own, apart from the slots that send.
CMySlider* CColorControlWidget::MakeSlider(QLabel*& valueLabel)
{
    auto* slider = new CMySlider(this);
    slider->setRange(live::kColorMin, live::kColorMax);
    slider->setValue(live::kColorDefault);
    valueLabel = new QLabel(this);
    valueLabel->setNum(live::kColorDefault);
    // QLabel::setNum also has a double version, so the int one must be named.
    connect(slider, &CMySlider::valueChanged, valueLabel, qOverload<int>(&QLabel::setNum));
    return slider;
}

int CColorControlWidget::Brightness() const
{
    return m_brightness->value();
}

int CColorControlWidget::Contrast() const
{
    return m_contrast->value();
}

int CColorControlWidget::Saturation() const
{
    return m_saturation->value();
}

int CColorControlWidget::Hue() const
{
    return m_hue->value();
}

// A live window keeps the old slider positions until its own values arrive; any other valid window
// goes to the defaults at once. An invalid window number changes nothing.
void CColorControlWidget::SetActiveWnd(int window)
{
    CPlayWndInfo* record = m_deps.context->GetWndInfo(window);
    if (record == nullptr || window < 0 || window >= live::kLiveCellCount)
        return;
    bool live = false;
    {
        // The window state is read under the window lock, and the lock is released before the
        // handle is called.
        std::lock_guard<std::recursive_mutex> lock(m_deps.context->WndLock());
        live = record->nState == live::kLiveState;
    }
    if (live) {
        if (m_deps.handle != nullptr)
            m_deps.handle->GetVideoColor(record);
        return;
    }
    slot_SetColorPose(live::kColorDefault, live::kColorDefault, live::kColorDefault, live::kColorDefault);
}

void CColorControlWidget::Send(int brightness, int contrast, int saturation, int hue)
{
    if (m_deps.handle != nullptr)
        m_deps.handle->SetVideoColor(brightness, contrast, saturation, hue);
}

// Each of the four slots takes its own colour from the signal and the other three from the
// sliders, because the handle expects a full set.
void CColorControlWidget::slot_ColorChanged(int value)
{
    Send(value, Contrast(), Saturation(), Hue());
}

void CColorControlWidget::slot_ContrastChanged(int value)
{
    Send(Brightness(), value, Saturation(), Hue());
}

void CColorControlWidget::slot_SaturationChanged(int value)
{
    Send(Brightness(), Contrast(), value, Hue());
}

void CColorControlWidget::slot_HueChanged(int value)
{
    Send(Brightness(), Contrast(), Saturation(), value);
}

// Sets the sliders from given values, in the argument order brightness, contrast, saturation, hue.
// The two arrays are matched by index and must keep the same order.
void CColorControlWidget::slot_SetColorPose(int nlight, int nContrast, int nsaturation, int nHue)
{
    const std::pair<CMySlider*, QLabel*> pairs[] = {{m_brightness, m_brightnessValue},
                                                    {m_contrast, m_contrastValue},
                                                    {m_saturation, m_saturationValue},
                                                    {m_hue, m_hueValue}};
    const int values[] = {nlight, nContrast, nsaturation, nHue};
    for (int i = 0; i < 4; ++i) {
        // Without the blocker, the first setValue would send the new brightness together with the
        // old contrast, saturation and hue, and so overwrite the window's colours with a mixture.
        const QSignalBlocker blocker(pairs[i].first);
        pairs[i].first->setValue(values[i]);
        // The blocker also silences the connection to the label, so the number is written by hand.
        pairs[i].second->setNum(values[i]);
    }
}
