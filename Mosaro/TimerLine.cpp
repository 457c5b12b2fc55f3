/*
 * Paints a bar of coloured runs and reports the x of a left double click. SetCount fixes how many
 * colours the bar holds and must come before SetColors, which copies that many and asks for a
 * repaint.
 */
#include "Mosaro/TimerLine.h"

#include "Mosaro/RulerGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CTimerLine::CTimerLine(QWidget* parent, int kind)
    : QFrame(parent)
    , m_kind(kind)
{
    // Four components need rgba(): Qt 6 refuses them in rgb() and the line would not be white.
    setStyleSheet(QStringLiteral("background:rgba(255, 255, 255,255);border: 1px solid black;"));
}

void CTimerLine::SetCount(int n)
{
    // Resets every entry to 0; a negative count gives an empty bar.
    m_colours.assign(std::size_t(std::max(n, 0)), 0u);
}

void CTimerLine::SetColors(const quint32* colours)
{
    if (!colours)
        return;
    // The caller's array must hold at least as many entries as SetCount fixed. They are copied, so
    // it may be freed afterwards.
    std::copy(colours, colours + m_colours.size(), m_colours.begin());
    update();
}

void CTimerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int h = height();
    for (const mosaro::ColourRun& run : mosaro::ColourRuns(m_colours.data(), int(m_colours.size()), width())) {
        // A QRect made from two corners includes both, as the run's x0 and x1 do.
        const QRect rect(QPoint(run.x0, 0), QPoint(run.x1, h));
        painter.fillRect(rect, QColor::fromRgb(run.rgb));
        painter.drawRect(rect);
    }
}

void CTimerLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        emit sig_mouseDbClick(event->position().toPoint().x());
}
