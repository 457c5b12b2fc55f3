/*
 * Keeps an hour slider and a day slider on one selected time and colours both from a table with an
 * entry per second. Movement of either thumb, by the user or from SetTimerSliderPose, goes through
 * SyncSliders, which stores hour, minute and second and passes the number to the other slider. The
 * hour slider shows the part of the table that belongs to the stored hour, so its colours are
 * handed over again when that hour changes.
 */
#include "Mosaro/PlaybackSliderWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/RulerGeometry.h"
#include "Mosaro/TimerSlider.h"

#include <QDebug>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using mosaro::kSecondsPerDay;
using mosaro::kSecondsPerHour;

CPlaybackSliderWidget::CPlaybackSliderWidget(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("CPlaybackSliderWidget"));
    resize(mosaro::kTimeLineWidth, mosaro::kTimeLineHeight);
    setMaximumHeight(mosaro::kTimeLineHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("m_widget"));
    auto* rows = new QVBoxLayout(inner);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(0);
    rows->setContentsMargins(mosaro::kTimeLineSideMargin, 0, mosaro::kTimeLineSideMargin, 0);
    m_hourSlider = new CTimerSlider(inner);
    m_hourSlider->setObjectName(QStringLiteral("m_hourWidget"));
    m_daySlider = new CTimerSlider(inner);
    m_daySlider->setObjectName(QStringLiteral("m_dayWidget"));
    rows->addWidget(m_hourSlider);
    rows->addWidget(m_daySlider);
    outer->addWidget(inner);

    m_colours.resize(kSecondsPerDay);
    // memset writes the same byte into all four bytes of each colour.
    std::memset(m_colours.data(), mosaro::kGreyColourByte, m_colours.size() * sizeof(quint32));
    m_hourSlider->SetRange(kSecondsPerHour, mosaro::kHourRuler);
    m_daySlider->SetRange(kSecondsPerDay, mosaro::kDayRuler);
    // A separate copy is needed because SetTimerPeriod copies its argument into m_colours, and
    // std::copy must not be given a destination that lies inside its source.
    const std::vector<quint32> initial = m_colours;
    SetTimerPeriod(initial.data());
    for (CTimerSlider* slider : {m_hourSlider, m_daySlider}) {
        connect(slider, &CTimerSlider::sig_SliderMoved, this, &CPlaybackSliderWidget::slot_SliderMoved);
        connect(slider, &CTimerSlider::sig_SliderReleased, this, &CPlaybackSliderWidget::slot_SliderReleased);
        connect(slider, &CTimerSlider::sig_MouseDbCLick, this, &CPlaybackSliderWidget::slot_MouseDbClicked);
    }
}

// The caller must supply a full day of entries, as kSecondsPerDay of them are read whatever the
// table's real length.
void CPlaybackSliderWidget::SetTimerPeriod(const quint32* colours)
{
    if (!colours)
        return;
    std::copy(colours, colours + kSecondsPerDay, m_colours.begin());
    m_daySlider->SetColors(colours);
    ShowHourColours();
}

void CPlaybackSliderWidget::ShowHourColours()
{
    // The clamp keeps the hour's slice inside the table: hour 23 starts at entry 82800 and its
    // 3600 entries end at 86399.
    const int hour = std::clamp<int>(m_hour, 0, 23);
    m_hourSlider->SetColors(m_colours.data() + hour * kSecondsPerHour);
}

void CPlaybackSliderWidget::SetTimerSliderPose(qint16 hour, qint16 minute, qint16 second)
{
    // t counts seconds from midnight and m seconds within the hour: 13:05:09 gives t = 47109 and m
    // = 309. Checking m as well refuses a negative minute part that the hour would hide, such as 1
    // hour and -5 minutes, where t is still 3300.
    const int t = hour * kSecondsPerHour + minute * 60 + second;
    const int m = minute * 60 + second;
    // A user's drag is never overridden by the playing position; a time before midnight names no
    // second of the table.
    if (t > kSecondsPerDay || t < 0 || m < 0 || m_hourSlider->IsDragging() || m_daySlider->IsDragging())
        return;
    SyncSliders(m_daySlider, t);
    // SyncSliders passes the number on only to the other slider, so the day slider has to be set
    // here.
    m_daySlider->SetValue(t);
    SyncSliders(m_hourSlider, m);
}

void CPlaybackSliderWidget::GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour,
                                            qint16& endMinute, qint16& endSecond) const
{
    hour = m_hour;
    minute = m_minute;
    second = m_second;
    endHour = 23;
    endMinute = 59;
    endSecond = 59;
}

// n means seconds of the day when it comes from the day slider and seconds of the hour when it
// comes from the hour slider. Any other slider, null included, changes nothing.
void CPlaybackSliderWidget::SyncSliders(CTimerSlider* slider, int n)
{
    if (slider == m_daySlider) {
        // The day's end position, 86400, is counted as its last second, which gives hour 23
        // instead of 24.
        const int s = n == kSecondsPerDay ? kSecondsPerDay - 1 : n;
        const qint16 h = qint16(s / kSecondsPerHour);
        if (h != m_hour) {
            m_hour = h;
            ShowHourColours();
        }
        m_minute = qint16(s % kSecondsPerHour / 60);
        m_second = qint16(s % 60);
        m_hourSlider->slot_SetCurNum(n);
    } else if (slider == m_hourSlider) {
        // The hour is kept: 309 sets minute 5 and second 9 within the hour already selected.
        m_minute = qint16(n / 60);
        m_second = qint16(n % 60);
        m_daySlider->slot_SetCurNum(n);
    }
}

void CPlaybackSliderWidget::slot_SliderMoved(int n)
{
    // The sending slider decides how n is read, so this slot has an effect only when a slider's
    // signal calls it.
    SyncSliders(qobject_cast<CTimerSlider*>(sender()), n);
}

void CPlaybackSliderWidget::slot_SliderReleased(int n)
{
    SyncSliders(qobject_cast<CTimerSlider*>(sender()), n);
    // Emitted after the sync, so a receiver that calls GetSelectedTime gets the released position.
    // Plain movement is not reported outwards.
    emit sig_SliderMoved();
}

void CPlaybackSliderWidget::slot_MouseDbClicked(int)
{
    emit sig_SliderDbClicked();
}

void CPlaybackSliderWidget::resizeEvent(QResizeEvent* event)
{
    qDebug() << "CPlaybackSliderWidget::resizeEvent" << size();
    QFrame::resizeEvent(event);
}
