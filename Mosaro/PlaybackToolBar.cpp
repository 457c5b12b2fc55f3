/*
 * Turns clicks and slider movements of the playback strip into signals, and lets its owner set the
 * state of the controls. Button clicks arrive in one slot, which finds the sender in a table and
 * emits its type; the same table supplies the tooltips. The progress slider and the time line take
 * turns in being visible, according to m_viewType. While the progress slider is pressed, a flag
 * holds back reported positions, and the release clears it and sends the chosen value.
 */
#include "Mosaro/PlaybackToolBar.h"

#include "Mosaro/LanguageTable.h"
#include "Mosaro/LinSliderWidget.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/PictureIcon.h"
#include "Mosaro/PlaybackSliderWidget.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/UiStyleConfig.h"
#include "Mosaro/VideoPicButton.h"
#include "Mosaro/include/Mosaro.h"

#include <QCursor>
#include <QEvent>
#include <QSlider>
#include <QToolTip>

#include <cstring>
#include <vector>

// Works on the form's controls directly, so BuildForm must have run before it.
void CPlaybackToolBar::ApplySkin()
{
    setStyleSheet(QStringLiteral("QWidget#CPlaybackToolBar{%1}")
                      .arg(CUiStyleConfig::GetInstance()->GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"),
                                                                        QLatin1String(mosaro::kOemStyleFile))));
    for (QWidget* control : std::initializer_list<QWidget*>{m_playBtn, m_slowBtn, m_stopBtn, m_quickBtn, m_openBtn,
                                                            m_screenshotBtn, m_saveBtn, m_audioBtn, m_audioSlider,
                                                            m_typeBtn, m_btn4, m_btn8})
        control->setFocusPolicy(Qt::NoFocus);

    const QString pictures = QLatin1String(mosaro::kPictureFile);
    const auto load = [&pictures](CVideoPicButton* button, const char* group) {
        button->loadPictures(QLatin1String(group), true, pictures);
    };
    // Without this, setChecked in SetWndBtnState would have no effect and the tooltip could not
    // tell play from pause.
    m_playBtn->setCheckable(true);
    // The groups in the order of kPlaybackToolbarGroups.
    const char* const* groups = mosaro::kPlaybackToolbarGroups;
    load(m_playBtn, groups[0]);
    load(m_stopBtn, groups[1]);
    load(m_quickBtn, groups[2]);
    load(m_slowBtn, groups[3]);
    load(m_openBtn, groups[4]);
    load(m_screenshotBtn, groups[5]);
    m_saveBtn->setCheckable(true);
    load(m_saveBtn, groups[6]);
    load(m_typeBtn, groups[7]);
    load(m_btn4, groups[8]);
    load(m_btn8, groups[9]);
    m_btn4->hide();
    m_btn8->hide();
    m_audioBtn->setCheckable(true);
    m_audioBtn->loadIcon(QStringLiteral("unaudio"), false, QLatin1String(mosaro::kIconFile));

    m_audioSlider->setRange(mosaro::kVolumeMin, mosaro::kVolumeMax);
    m_fileTypeWidget->setRange(0, mosaro::kProgressMax);
    // With tracking off, dragging the volume thumb emits valueChanged on release rather than at
    // each step.
    m_audioSlider->setTracking(false);
    // These buttons get their tooltips through eventFilter. The audio button, m_btn4 and m_btn8
    // are left out, as they have no tooltip text.
    for (QWidget* button : std::initializer_list<QWidget*>{m_quickBtn, m_slowBtn, m_playBtn, m_stopBtn, m_openBtn,
                                                           m_screenshotBtn, m_saveBtn, m_typeBtn})
        button->installEventFilter(this);
}

// The form comes first because the later steps use its widgets. The last call makes the visible
// slider agree with m_viewType from the start.
CPlaybackToolBar::CPlaybackToolBar(QWidget* parent)
    : QFrame(parent)
{
    BuildForm();
    m_progressPressed = false;
    ApplySkin();
    MakeConnections();
    ChangePlaybackViewType(VIEW_TIME_SLIDER);
}

void CPlaybackToolBar::MakeConnections()
{
    for (QToolButton* button : std::initializer_list<QToolButton*>{m_playBtn, m_slowBtn, m_stopBtn, m_quickBtn,
                                                                   m_openBtn, m_screenshotBtn, m_saveBtn, m_audioBtn,
                                                                   m_typeBtn, m_btn4, m_btn8})
        connect(button, &QToolButton::clicked, this, &CPlaybackToolBar::OnWndBtnClicked);
    // Joined signal to signal, so a changed value set through SetVoiceValue is announced as well
    // as one set by the user.
    connect(m_audioSlider, &QSlider::valueChanged, this, &CPlaybackToolBar::voiceChanged);
    connect(m_fileTypeWidget, &CLinSliderWidget::sliderReleased, this, &CPlaybackToolBar::slot_onBtnRelease);
    connect(m_fileTypeWidget, &CLinSliderWidget::sliderPressed, this, &CPlaybackToolBar::slot_sliderPresed);
    connect(m_timerTypeWidget, &CPlaybackSliderWidget::sig_SliderMoved, this, &CPlaybackToolBar::sig_TimerSliderMoved);
    connect(m_timerTypeWidget, &CPlaybackSliderWidget::sig_SliderDbClicked, this,
            &CPlaybackToolBar::sig_TimerSliderDbClicked);
}

namespace {

// Holds a pointer to member instead of a widget, so a single constant table serves every toolbar
// object.
struct ButtonEntry {
    CVideoPicButton* CPlaybackToolBar::*button;
    Btn_type_EX type;
    const char* tooltipKey;
};

// The picture buttons, what they report and the key of their tooltip (the audio button, a
// picture icon, reports 4 and has no tooltip).
const ButtonEntry kButtons[] = {
    {&CPlaybackToolBar::m_stopBtn, BTN_STOP, "Wnd.Stop"},
    {&CPlaybackToolBar::m_saveBtn, BTN_RECORD, "Wnd.Record"},
    {&CPlaybackToolBar::m_screenshotBtn, BTN_SNAPSHOT, "Wnd.Snap"},
    {&CPlaybackToolBar::m_openBtn, BTN_OPEN, "Wnd.Open"},
    {&CPlaybackToolBar::m_playBtn, BTN_PLAY_PAUSE, "Wnd.Play"},
    {&CPlaybackToolBar::m_quickBtn, BTN_FAST, "Wnd.Quick:"},
    {&CPlaybackToolBar::m_slowBtn, BTN_SLOW, "Wnd.Slow:"},
    {&CPlaybackToolBar::m_typeBtn, BTN_SWITCH_BAR, "Wnd.Switch Bar"},
    {&CPlaybackToolBar::m_btn4, BTN_PLAYBACK_4, nullptr},
    {&CPlaybackToolBar::m_btn8, BTN_PLAYBACK_8, nullptr},
};

}  // namespace

// Relies on sender(), so it does something only when a button's signal calls it.
void CPlaybackToolBar::OnWndBtnClicked()
{
    const QObject* from = sender();
    if (from == m_audioBtn) {
        // The click has already toggled the button, so isChecked gives the new state, and the icon
        // and volume slider are matched to it before the signal goes out.
        SetWndBtnState(BTN_AUDIO, m_audioBtn->isChecked());
        emit wndBtnClicked(BTN_AUDIO);
        return;
    }
    for (const ButtonEntry& entry : kButtons) {
        if (from != this->*entry.button)
            continue;
        // The view changes before the signal is emitted, so a receiver that asks for ViewType gets
        // the new one.
        if (entry.type == BTN_SWITCH_BAR)
            ChangePlaybackViewType(m_viewType == VIEW_PROGRESS_SLIDER ? VIEW_TIME_SLIDER : VIEW_PROGRESS_SLIDER);
        emit wndBtnClicked(entry.type);
        return;
    }
}

QString CPlaybackToolBar::TooltipText(const QObject* button) const
{
    // Handled ahead of the table, whose entry for this button has one fixed key, because the text
    // depends on the checked state: checked offers pause, unchecked offers play.
    if (button == m_playBtn)
        return TranslateString(m_playBtn->isChecked() ? QStringLiteral("Wnd.Pause") : QStringLiteral("Wnd.Play"));
    for (const ButtonEntry& entry : kButtons) {
        if (button != this->*entry.button || !entry.tooltipKey)
            continue;
        QString text = TranslateString(QLatin1String(entry.tooltipKey));
        // The fast and slow texts end with the speed, which only a CMosaro parent can supply.
        // Under another parent the plain text is shown.
        if (entry.type == BTN_FAST || entry.type == BTN_SLOW) {
            if (const auto* grid = qobject_cast<const CMosaro*>(parentWidget()))
                text += grid->GetSpeedInfo();
        }
        return text;
    }
    return QString();
}

// Shows the text on entering and hides it on leaving. It is built at each entry, so it follows the
// present play state and speed. The event still reaches the button, since the base filter returns
// false.
bool CPlaybackToolBar::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        QToolTip::showText(QCursor::pos(), TooltipText(object));
    else if (event->type() == QEvent::Leave)
        QToolTip::hideText();
    return QFrame::eventFilter(object, event);
}

void CPlaybackToolBar::slot_sliderPresed()
{
    m_progressPressed = true;
}

void CPlaybackToolBar::slot_onBtnRelease()
{
    const int value = m_fileTypeWidget->value();
    // The flag is cleared before the signal, so a receiver that answers by calling
    // SetProgressValue is not ignored.
    m_progressPressed = false;
    emit playposeChanged(value);
}

void CPlaybackToolBar::SetProgressValue(int value)
{
    // The position the player reports must not fight the user's drag.
    if (!m_progressPressed)
        m_fileTypeWidget->setValue(value);
}

void CPlaybackToolBar::SetVoiceValue(int value)
{
    m_audioSlider->setValue(value);
}

// Exactly one of the two sliders is asked to be visible, and any type other than VIEW_TIME_SLIDER
// selects the progress slider.
void CPlaybackToolBar::ChangePlaybackViewType(int type)
{
    m_viewType = type;
    m_fileTypeWidget->setVisible(type != VIEW_TIME_SLIDER);
    m_timerTypeWidget->setVisible(type == VIEW_TIME_SLIDER);
}

// Updates the display without reporting a click: setChecked does not emit clicked, so
// OnWndBtnClicked is not entered again. Button types without a case are ignored.
void CPlaybackToolBar::SetWndBtnState(Btn_type_EX button, int state)
{
    switch (button) {
    case BTN_RECORD:
        // For recording, -1 disables the button and leaves its checked state alone. Other values
        // only set the check and do not enable it again; SetToolBtnEnable does that.
        if (state == -1)
            m_saveBtn->setEnabled(false);
        else
            m_saveBtn->setChecked(state != 0);
        break;
    case BTN_AUDIO:
        // Icon, check mark and volume slider change together. Any state but 0 counts as sound on.
        m_audioBtn->loadIcon(state != 0 ? QStringLiteral("audio") : QStringLiteral("unaudio"), false,
                             QLatin1String(mosaro::kIconFile));
        m_audioBtn->setChecked(state != 0);
        m_audioSlider->setEnabled(state != 0);
        break;
    case BTN_PLAY_PAUSE:
        m_playBtn->setChecked(state != 0);
        break;
    default:
        break;
    }
}

// The playback controls follow enable and the sound controls follow audioEnable, each independent
// of the other. The open and switch buttons are left alone.
void CPlaybackToolBar::SetToolBtnEnable(bool enable, bool audioEnable)
{
    if (!enable) {
        m_saveBtn->setChecked(false);
        m_playBtn->setChecked(false);
        // Written straight to the slider, so the reset takes effect even while the user holds it,
        // when SetProgressValue would drop the value.
        m_fileTypeWidget->setValue(0);
        m_timerTypeWidget->SetTimerSliderPose(0, 0, 0);
        // The time line reads a full day of colours, so the grey table needs kSecondsPerDay
        // entries.
        std::vector<quint32> grey(mosaro::kSecondsPerDay);
        std::memset(grey.data(), mosaro::kGreyColourByte, grey.size() * sizeof(quint32));
        m_timerTypeWidget->SetTimerPeriod(grey.data());
    }
    // Sound is switched off first, so that the icon and check mark do not still show it as on once
    // the controls are disabled.
    if (!audioEnable)
        SetWndBtnState(BTN_AUDIO, 0);
    for (CVideoPicButton* button : {m_playBtn, m_stopBtn, m_quickBtn, m_slowBtn, m_saveBtn})
        button->setEnabled(enable);
    m_audioBtn->setEnabled(audioEnable);
    m_audioSlider->setEnabled(audioEnable);
    m_fileTypeWidget->setEnabled(enable);
    m_screenshotBtn->setEnabled(enable);
}

void CPlaybackToolBar::GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour,
                                       qint16& endMinute, qint16& endSecond) const
{
    // Without a time line the six output values stay as the caller left them.
    if (m_timerTypeWidget)
        m_timerTypeWidget->GetSelectedTime(hour, minute, second, endHour, endMinute, endSecond);
}

void CPlaybackToolBar::SetTimerSliderPose(qint16 hour, qint16 minute, qint16 second)
{
    if (m_timerTypeWidget)
        m_timerTypeWidget->SetTimerSliderPose(hour, minute, second);
}

void CPlaybackToolBar::SetTimerPeriod(const quint32* colours)
{
    m_timerTypeWidget->SetTimerPeriod(colours);
}
