/*
 * Draws a ruler with a colour bar and converts between the x of a thumb and a value in seconds.
 * SetRange creates the bar; a resize only marks the layout as pending, and the next paint places
 * bar and thumb against the ruler's last tick. The mouse slots go from x to value and emit
 * signals, while slot_SetCurNum goes from value to x and emits none. Both directions rely on
 * m_thumbMinX, m_range and Span(), which LayOut and SetRange must have set.
 */
#include "Mosaro/TimerSlider.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/RulerGeometry.h"
#include "Mosaro/ShapeWidget.h"
#include "Mosaro/TimerLine.h"

#include <QPainter>

using mosaro::kRulerMargin;
using mosaro::kRulerTop;
using mosaro::kSecondsPerHour;

CTimerSlider::CTimerSlider(QWidget* parent)
    : QFrame(parent)
    , m_thumb(new CShapeWidget(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CTimerSlider"));
    resize(mosaro::kTimerSliderWidth, mosaro::kTimerSliderHeight);
    setStyleSheet(QString());
    connect(m_thumb, &CShapeWidget::sig_btnRelease, this, &CTimerSlider::slot_BtnRelease);
    connect(m_thumb, &CShapeWidget::sig_btnMove, this, &CTimerSlider::slot_BtnMoved);
    m_thumb->move(0, 0);
    m_thumb->show();
}

void CTimerSlider::SetRange(int range, int kind)
{
    m_kind = kind;
    m_line = new CTimerLine(this, kind);
    connect(m_line, &CTimerLine::sig_mouseDbClick, this, &CTimerSlider::slot_MouseDbClice);
    m_line->SetCount(range);
    m_range = range;

    const int w = width();
    m_rightEnd = w - 2 * kRulerMargin;
    m_line->setGeometry(kRulerMargin, kRulerTop, w - 2 * kRulerMargin, kind == mosaro::kHourRuler ? 6 : 8);
    m_thumb->move(kRulerMargin - m_thumb->width() / 2, kRulerTop);
}

void CTimerSlider::SetColors(const quint32* colours)
{
    if (m_line)
        m_line->SetColors(colours);
}

bool CTimerSlider::IsDragging() const
{
    return m_thumb->IsPressed();
}

// x is the thumb's left edge, not its centre, so it is measured from m_thumbMinX, half a thumb
// width left of the ruler's start.
int CTimerSlider::ValueAt(int x) const
{
    return mosaro::ValueFromThumbX(x, m_thumbMinX, m_range, Span());
}

void CTimerSlider::paintEvent(QPaintEvent*)
{
    const mosaro::RulerKind kind = mosaro::RulerKindOf(m_kind);
    const int lower = kRulerTop + kind.depth;
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QList<int> ticks = mosaro::RulerTicks(width(), kind.divisions);
    for (int i = 0; i < ticks.size(); ++i) {
        const int x = ticks[i];
        const bool labelled = i % kind.labelEvery == 0;
        painter.drawLine(x, labelled ? kind.majorTickFromY : kind.tickFromY, x, lower);
        if (labelled) {
            painter.drawText(QRect(x - 18, 0, mosaro::kRulerLabelWidth, mosaro::kRulerLabelHeight), Qt::AlignCenter,
                             QString::number(i));
        }
    }
    const int right = ticks.last();
    painter.drawLine(kRulerMargin, kRulerTop, right, kRulerTop);
    painter.drawLine(kRulerMargin, lower, right, lower);

    // Without a bar the request stays pending, so a paint after SetRange still carries it out.
    if (m_line && m_layoutPending) {
        m_layoutPending = false;
        LayOut(right, kind.depth);
    }
}

void CTimerSlider::LayOut(int right, int depth)
{
    m_line->setGeometry(kRulerMargin, kRulerTop, right - kRulerMargin, depth - 2);
    m_thumbWidth = m_thumb->width();
    const int minX = kRulerMargin - m_thumbWidth / 2;
    const int row = kRulerTop - 2 + depth;
    if (m_thumbMinX == minX && m_rightEnd == right && m_thumbRow == row)
        return;
    m_thumb->SetLimits(kRulerMargin, right, row);
    int x = minX;
    // m_rightEnd and m_thumbMinX must still hold the old layout here. A thumb 100 px along an old
    // span of 400 lands 100 * 600 / 400 = 150 px along a new one of 600.
    const int oldSpan = m_rightEnd - m_thumbMinX - m_thumbWidth / 2;
    // A later layout keeps the thumb at its value on the new width.
    if (m_thumbMinX != 0 && oldSpan > 0)
        x = (m_thumbPos.x() - m_thumbMinX) * (right - kRulerMargin) / oldSpan + minX;
    m_thumbMinX = minX;
    m_rightEnd = right;
    m_thumbRow = row;
    m_thumb->move(x, row);
    m_thumbPos = QPoint(x, row);
}

void CTimerSlider::resizeEvent(QResizeEvent* event)
{
    m_layoutPending = true;
    QFrame::resizeEvent(event);
}

void CTimerSlider::slot_BtnMoved(int x, int y)
{
    m_thumbPos = QPoint(x, y);
    m_value = ValueAt(x);
    emit sig_SliderMoved(m_value);
}

void CTimerSlider::slot_BtnRelease(int x, int y)
{
    m_thumbPos = QPoint(x, y);
    m_value = ValueAt(x);
    emit sig_SliderReleased(m_value);
}

void CTimerSlider::slot_MouseDbClice(int n)
{
    // n counts from the bar's left end, so adding m_thumbMinX centres the thumb on the click.
    const int x = n + m_thumbMinX;
    m_thumbPos = QPoint(x, m_thumbPos.y());
    m_value = ValueAt(x);
    m_thumb->move(m_thumbPos);
    emit sig_SliderMoved(m_value);
    emit sig_MouseDbCLick(m_value);
}

// On the day ruler n is a second within the hour already selected: value 7500 lies in hour 2, so n
// = 90 gives 2 * 3600 + 90 = 7290. On the other ruler 7290 is reduced to 90.
void CTimerSlider::slot_SetCurNum(int n)
{
    if (m_kind == mosaro::kDayRuler) {
        int hour = m_value / kSecondsPerHour;
        // The end of the day, 86400, would count as hour 24, so it is taken as part of hour 23.
        if (hour == 24)
            hour = 23;
        if (n == kSecondsPerHour)
            n = kSecondsPerHour - 1;
        m_value = hour * kSecondsPerHour + n;
    } else if (n == 0) {
        m_value = 0;
    } else {
        m_value = n % kSecondsPerHour;
        // A whole hour other than 0 becomes the last second, so 7200 gives 3599 instead of jumping
        // back to the start.
        if (m_value == 0)
            m_value = kSecondsPerHour - 1;
    }
    m_thumbPos.setX(mosaro::ThumbXFromValue(m_value, m_thumbMinX, m_range, Span()));
    m_thumb->move(m_thumbPos);
}
