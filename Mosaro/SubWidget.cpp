/*
 * Watches the render surface through an event filter and turns its mouse events into signals. Two
 * flags choose the behaviour: in PTZ mode a press starts the command last pointed at and the
 * release stops it; in region mode a press starts a timer that reports the growing rectangle until
 * the release reports the final one. Pointer limits and the dead zone depend on halves refreshed
 * at every resize. Timers come from the clock object and must be stopped through it.
 */
#include "Mosaro/SubWidget.h"

#include "Mosaro/MosaroConstants.h"
#include "Mosaro/MouseLayerClock.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/SkinNames.h"
#include "Mosaro/UiStyleConfig.h"
#include "Mosaro/include/MosaroValues.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A cursor from a skin picture with its hot spot at the centre; an arrow when the picture is missing.
QCursor PictureCursor(const QString& name)
{
    const QPixmap picture(CUiStyleConfig::GetInstance()->GetPtzCursorPath(name));
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

}  // namespace

QSubWidget::QSubWidget(QWidget* parent, int index)
    : QFrame(parent)
    , m_index(index)
    , m_clock(&SystemMouseLayerClock())
{
    setObjectName(QStringLiteral("SubWidget"));
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margin keeps the surface off the cell's edge, where paintEvent draws the
    // frame.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMaximumSize);

    QMyLabel::LoadBackgroundOnce();
    m_surface = new QMyLabel(this);
    m_surface->setAlignment(Qt::AlignCenter);
    QPalette flush = m_surface->palette();
    flush.setColor(QPalette::Window, CUiStyleConfig::GetInstance()->m_flushColor);
    m_surface->setPalette(flush);
    // Without this the palette's window colour would not be painted behind the label.
    m_surface->setAutoFillBackground(true);
    // The mouse events go to the surface, not to this frame, so they have to be caught there.
    m_surface->installEventFilter(this);
    layout->addWidget(m_surface);
}

QSubWidget::~QSubWidget()
{
    StopTimer(m_regionTimer);
    StopTimer(m_wheelTimer);
}

void QSubWidget::SetClock(IMouseLayerClock* clock)
{
    // Running timers are not carried over: StopTimer would give their ids to the new clock. Change
    // the clock only while no timer runs.
    m_clock = clock != nullptr ? clock : &SystemMouseLayerClock();
}

void QSubWidget::SetFunctionParam(int mode)
{
    // Every known mode sets both flags, so they are never on together. A running command or timer
    // is left as it is.
    switch (mode) {
    case MOUSE_MODE_NORMAL_NO_DRAG:
    case MOUSE_MODE_NORMAL:
        m_ptzMode = false;
        m_regionMode = false;
        break;
    case MOUSE_MODE_PTZ:
        m_ptzMode = true;
        m_regionMode = false;
        break;
    case MOUSE_MODE_REGION:
        m_ptzMode = false;
        m_regionMode = true;
        break;
    default:
        break;
    }
}

void QSubWidget::SetMouseCursor(int code)
{
    // Stored whatever the code is, since OnPtzMove reads the direction back from here after
    // setting the cursor.
    m_direction = code;
    // The range check also guards the array index: codes 0 to 8 match the nine names.
    if (code >= PTZ_NONE && code <= PTZ_RIGHT_DOWN)
        m_surface->setCursor(PictureCursor(QLatin1String(mosaro::kPtzCursorNames[code])));
    else if (code == mosaro::kDragCursorCode)
        m_surface->setCursor(PictureCursor(QLatin1String(mosaro::kDragCursorName)));
    else if (code == mosaro::kDropCursorCode)
        m_surface->setCursor(QCursor(Qt::PointingHandCursor));
    else
        m_surface->setCursor(QCursor(Qt::ArrowCursor));
}

void QSubWidget::Reset()
{
    SetFunctionParam(MOUSE_MODE_NORMAL);
    m_surface->SetMessage(QString());
    m_surface->update();
}

void QSubWidget::SetActiveFrame(bool active)
{
    m_activeFrame = active;
    update();
}

void QSubWidget::SetHalves(const QSize& size)
{
    // Halves are truncated: a width of 101 gives 50, and the pointer limit 2 * 50 is then 100.
    m_halfWidth = size.width() / 2;
    m_halfHeight = size.height() / 2;
    m_deadZoneX = m_halfWidth / mosaro::kDeadZoneDivisor;
    m_deadZoneY = m_halfHeight / mosaro::kDeadZoneDivisor;
}

bool QSubWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_surface)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLeftPress(mouse->position().toPoint());
        else if (mouse->button() == Qt::RightButton)
            emit sig_rightBtnClick();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnLeftRelease();
        break;
    case QEvent::MouseMove:
        OnMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Wheel:
        if (m_ptzMode)
            OnWheel(static_cast<QWheelEvent*>(event));
        break;
    case QEvent::Enter:
        // Tracking delivers moves without a pressed button, which the PTZ cursor needs to follow
        // the pointer.
        m_surface->setMouseTracking(true);
        m_surface->setCursor(QCursor(Qt::PointingHandCursor));
        break;
    case QEvent::Leave:
        m_surface->setMouseTracking(false);
        break;
    case QEvent::Resize:
        // Pointer positions are relative to the surface, so the halves are taken from its size and
        // not from the frame's.
        SetHalves(m_surface->size());
        break;
    default:
        break;
    }
    // Nothing is swallowed: the surface still handles each event after the filter has seen it.
    return false;
}

void QSubWidget::resizeEvent(QResizeEvent* event)
{
    SetHalves(size());
    QFrame::resizeEvent(event);
}

void QSubWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClickVideoWidget(m_index, m_regionMode ? 1 : 0);
    QFrame::mouseDoubleClickEvent(event);
}

void QSubWidget::OnLeftPress(const QPoint& pos)
{
    m_leftPressed = true;
    // Sent before any command, so a directly connected receiver can activate the cell first.
    emit action(this);
    if (m_ptzMode) {
        // The command comes from the last pointer move; the place of the press is not used. It is
        // remembered so that the release stops this very command.
        m_runningCommand = m_direction;
        emit sig_sendPtzCommand(m_runningCommand, PTZ_START);
    }
    if (m_regionMode) {
        m_startPoint = pos;
        // Marks that the pointer has not moved yet: OnRegionTick stays silent, and a release
        // without a move reports (-1, -1) as the end.
        m_endPoint = QPoint(-1, -1);
        // Stops a timer left from an earlier press, whose id would otherwise be overwritten and
        // lost.
        StopTimer(m_regionTimer);
        m_regionTimer = m_clock->StartTimer(this, mosaro::kRegionTimerMs);
    }
}

void QSubWidget::OnLeftRelease()
{
    m_leftPressed = false;
    // Stopped in any mode, so a mode change during a drag does not leave it running.
    StopTimer(m_regionTimer);
    if (m_ptzMode) {
        emit sig_sendPtzCommand(m_runningCommand, PTZ_STOP);
        m_runningCommand = PTZ_NONE;
    }
    if (m_regionMode) {
        // The chosen region goes out before the points are cleared; the zero rectangle sent
        // afterwards replaces the last one reported.
        emit sig_selectRegion(m_index, m_startPoint, m_endPoint);
        m_startPoint = QPoint(0, 0);
        m_endPoint = QPoint(0, 0);
        emit sig_RectanglePoint(m_index, m_startPoint, m_endPoint);
    } else {
        emit sig_mouseRelease();
    }
}

void QSubWidget::OnMove(const QPoint& pos)
{
    if (m_ptzMode) {
        OnPtzMove(pos);
    } else if (m_regionMode && m_leftPressed) {
        // Keeps the corner on the surface when a drag leaves it: with halves 160 and 90, (400, -5)
        // becomes (320, 0). Only the point is stored here; the timer reports it.
        m_endPoint = QPoint(qBound(0, pos.x(), 2 * m_halfWidth), qBound(0, pos.y(), 2 * m_halfHeight));
    }
}

void QSubWidget::OnRegionTick()
{
    if (m_leftPressed && m_endPoint.x() > 0 && m_endPoint.y() > 0)
        emit sig_RectanglePoint(m_index, m_startPoint, m_endPoint);
}

void QSubWidget::timerEvent(QTimerEvent* event)
{
    // An id of 0 means no timer, so the handler tests for it before treating the event as its own.
    if (event->timerId() == m_regionTimer && m_regionTimer != 0)
        OnRegionTick();
    else if (event->timerId() == m_wheelTimer && m_wheelTimer != 0)
        OnWheelTick();
    else
        QFrame::timerEvent(event);
}

void QSubWidget::StopTimer(int& id)
{
    // The id is passed by reference and zeroed, so a second stop does nothing. OnWheel also reads
    // a zero wheel timer as no zoom running.
    if (id != 0)
        m_clock->StopTimer(this, id);
    id = 0;
}

void QSubWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(m_activeFrame ? Qt::cyan : Qt::gray), mosaro::kFrameLineWidth, Qt::SolidLine));
    painter.drawLine(1, 0, 1, height());
    painter.drawLine(width() - 1, 0, width() - 1, height());
    painter.drawLine(0, 1, width(), 1);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
