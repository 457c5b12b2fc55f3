/*
 * Draws a ruler and keeps a child slider aligned with it. Value calls go straight to the slider,
 * whose press and release signals are passed on as the widget's own. The slider gets its place
 * during painting, from the same ticks that are drawn.
 */
#include "Mosaro/LinSliderWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/RulerGeometry.h"

#include <QPainter>
#include <QSlider>

using mosaro::kRulerMargin;

CLinSliderWidget::CLinSliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    connect(m_slider, &QSlider::sliderReleased, this, &CLinSliderWidget::sliderReleased);
    connect(m_slider, &QSlider::sliderPressed, this, &CLinSliderWidget::sliderPressed);
}

int CLinSliderWidget::value() const
{
    return m_slider->value();
}

void CLinSliderWidget::setValue(int value)
{
    m_slider->setValue(value);
}

void CLinSliderWidget::setRange(int minimum, int maximum)
{
    // Kept beside the slider's own range because paintEvent writes both ends above the ruler.
    m_minimum = minimum;
    m_maximum = maximum;
    m_slider->setRange(minimum, maximum);
}

void CLinSliderWidget::paintEvent(QPaintEvent*)
{
    // The base line runs 10 pixels above the middle: a height of 100 gives y 40, with end ticks
    // from 30 to 40 and the others from 35.
    const int y = height() / 2 - 10;
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QList<int> ticks = mosaro::RulerTicks(width(), mosaro::kProgressDivisions);
    const QList<int> labels = mosaro::ProgressEndLabels(m_minimum, m_maximum);
    for (int i = 0; i < ticks.size(); ++i) {
        const bool end = i == 0 || i == ticks.size() - 1;
        painter.drawLine(ticks[i], y - (end ? 10 : 5), ticks[i], y);
        if (end) {
            painter.drawText(QRect(ticks[i] - 18, y - 20, mosaro::kRulerLabelWidth, mosaro::kRulerLabelHeight),
                             Qt::AlignCenter, QString::number(labels[i == 0 ? 0 : 1]));
        }
    }
    // The last tick ends both the base line and the slider, so the tick list must not be empty.
    const int right = ticks.last();
    painter.drawLine(kRulerMargin, y, right, y);
    // Nothing else lays the slider out: its groove follows the ruler's base line.
    m_slider->setGeometry(kRulerMargin, y, right - kRulerMargin, m_slider->height());
}
