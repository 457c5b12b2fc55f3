/*
 * Slides a label across the widget with a geometry animation while a repeating timer sets the
 * rhythm. ComputeScroll derives path, duration and timer period from the widget and label sizes,
 * so it runs at construction and again on resize. Each timer tick asks for the next text and
 * restarts the animation.
 */
#include "app/widgets/containers/RollingSubtitles.h"

#include "app/widgets/WidgetConstants.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>

CRollingSubtitles::CRollingSubtitles(QWidget* parent) : QWidget(parent)
{
    m_lbText = new QLabel(QString(widgets::kRollingInitialBlanks, QLatin1Char(' ')), this);
    m_lbText->adjustSize();
    m_lbText->setAlignment(Qt::AlignLeft);
    m_animation = new QPropertyAnimation(m_lbText, "geometry", this);
    ComputeScroll();
    // By name, so that a subclass's override of the virtual slot runs.
    connect(this, SIGNAL(sig_nextItem()), this, SLOT(slot_nextItem()));
}

CRollingSubtitles::~CRollingSubtitles()
{
    if (m_timerId != 0)
        stop();
}

void CRollingSubtitles::slot_nextItem() {}

int CRollingSubtitles::periodMs() const
{
    return m_distance * widgets::kRollingPeriodMsPerPixel;
}

void CRollingSubtitles::ComputeScroll()
{
    const int labelWidth = m_lbText->width();
    const int labelHeight = m_lbText->height();
    // The label starts just past the right edge and ends just past the left: a 300 wide widget
    // with a 100 wide label gives 400 pixels, from x = 300 to x = -100.
    m_distance = width() + labelWidth;
    m_animation->setDuration(m_distance * widgets::kRollingPassMsPerPixel);
    const QRect from(width(), (height() - labelHeight) / 2, labelWidth, labelHeight);
    m_animation->setStartValue(from);
    m_animation->setEndValue(from.translated(-m_distance, 0));
    // A running timer keeps its old period, so it has to be restarted to follow the new distance.
    if (m_timerId != 0) {
        stop();
        start();
    }
}

void CRollingSubtitles::start()
{
    m_animation->start();
    m_timerId = startTimer(periodMs());
}

void CRollingSubtitles::stop()
{
    m_animation->stop();
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void CRollingSubtitles::timerEvent(QTimerEvent*)
{
    // Emitted before the restart, so a directly connected slot can set the text before the label
    // moves again.
    emit sig_nextItem();
    m_animation->stop();
    m_animation->start();
}

void CRollingSubtitles::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton)
        emit sig_mousePress();
    QWidget::mousePressEvent(event);
}

void CRollingSubtitles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ComputeScroll();
}
