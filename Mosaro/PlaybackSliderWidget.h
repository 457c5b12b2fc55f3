#pragma once
// The 24-hour time line: an hour slider over a day slider, one colour per second of the day, the
// two thumbs kept in step and the selected time remembered.
#include <QFrame>

#include <vector>

class CTimerSlider;

class CPlaybackSliderWidget : public QFrame {
    Q_OBJECT
public:
    explicit CPlaybackSliderWidget(QWidget* parent = nullptr);

    // Copies 86,400 colours (0xAARRGGBB, alpha ignored); a null table changes nothing.
    void SetTimerPeriod(const quint32* colours);
    // Places both thumbs; nothing past the end of the day or while a thumb is held.
    void SetTimerSliderPose(qint16 hour, qint16 minute, qint16 second);
    // The selected time, then the fixed end of the day 23:59:59.
    void GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour, qint16& endMinute,
                         qint16& endSecond) const;

    CTimerSlider* HourSlider() const { return m_hourSlider; }
    CTimerSlider* DaySlider() const { return m_daySlider; }

signals:
    void sig_SliderMoved();
    void sig_SliderDbClicked();

public slots:
    void slot_SliderMoved(int n);
    void slot_SliderReleased(int n);
    void slot_MouseDbClicked(int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SyncSliders(CTimerSlider* slider, int n);
    void ShowHourColours();

    CTimerSlider* m_hourSlider;
    CTimerSlider* m_daySlider;
    std::vector<quint32> m_colours;
    qint16 m_hour = 0;
    qint16 m_minute = 0;
    qint16 m_second = 0;
};
