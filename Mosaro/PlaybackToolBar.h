#pragma once
// The playback grid's control strip: a row of skinned buttons over an 85-pixel band that shows the
// progress slider (file playback) or the 24-hour time line (time playback).
#include "Mosaro/include/MosaroValues.h"

#include <QFrame>

class CLinSliderWidget;
class CPictureIcon;
class CPlaybackSliderWidget;
class CVideoPicButton;
class QSlider;

class CPlaybackToolBar : public QFrame {
    Q_OBJECT
public:
    explicit CPlaybackToolBar(QWidget* parent);

    void SetToolBtnEnable(bool enable, bool audioEnable);
    void SetWndBtnState(Btn_type_EX button, int state);
    void SetVoiceValue(int value);
    // Dropped while the user holds the progress slider.
    void SetProgressValue(int value);
    // 1 shows the time line, any other value the progress slider.
    void ChangePlaybackViewType(int type);
    void GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour, qint16& endMinute,
                         qint16& endSecond) const;
    void SetTimerSliderPose(qint16 hour, qint16 minute, qint16 second);
    void SetTimerPeriod(const quint32* colours);

    int ViewType() const { return m_viewType; }
    // The tooltip a button shows on entering; empty for a button without one.
    QString TooltipText(const QObject* button) const;

    // The form's widgets.
    CVideoPicButton* m_playBtn;
    CVideoPicButton* m_slowBtn;
    CVideoPicButton* m_stopBtn;
    CVideoPicButton* m_quickBtn;
    CVideoPicButton* m_openBtn;
    CVideoPicButton* m_screenshotBtn;
    CVideoPicButton* m_saveBtn;
    CPictureIcon* m_audioBtn;
    QSlider* m_audioSlider;
    CVideoPicButton* m_typeBtn;
    CVideoPicButton* m_btn4;
    CVideoPicButton* m_btn8;
    CLinSliderWidget* m_fileTypeWidget;
    CPlaybackSliderWidget* m_timerTypeWidget;

signals:
    void playposeChanged(int value);
    void voiceChanged(int value);
    void wndBtnClicked(Btn_type_EX btnType);
    void sig_TimerSliderMoved();
    void sig_TimerSliderDbClicked();

public slots:
    void OnWndBtnClicked();
    void slot_onBtnRelease();
    void slot_sliderPresed();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void BuildForm();
    void ApplySkin();
    void MakeConnections();

    bool m_progressPressed = false;
    int m_viewType = VIEW_TIME_SLIDER;
};
