#pragma once
// The video area of a cell: a frame around the render surface that turns the mouse on the
// surface into cell activation, right and double clicks, PTZ commands (pointing and wheel) and
// region rectangles, and draws the cell's active frame.
#include <QFrame>
#include <QPoint>

class IMouseLayerClock;
class QMouseEvent;
class QMyLabel;
class QWheelEvent;

class QSubWidget : public QFrame {
    Q_OBJECT
public:
    QSubWidget(QWidget* parent, int index);
    ~QSubWidget() override;

    // 0 or -1: normal; 1: PTZ; 2: region; any other value changes nothing.
    void SetFunctionParam(int mode);
    // Cursor of the surface: 0-8 PTZ pictures, 11 the drag picture, 12 a pointing hand, else an arrow.
    void SetMouseCursor(int code);
    // Normal mode, no message, surface repainted; a running command is not stopped.
    void Reset();
    void SetActiveFrame(bool active);
    QMyLabel* GetSurface() const { return m_surface; }
    // Tests hand in a clock of their own; null restores the system clock.
    void SetClock(IMouseLayerClock* clock);

    bool IsPtzMode() const { return m_ptzMode; }
    bool IsRegionMode() const { return m_regionMode; }
    bool IsActiveFrame() const { return m_activeFrame; }
    int Direction() const { return m_direction; }
    int RunningCommand() const { return m_runningCommand; }

signals:
    void action(QSubWidget* area);
    void sig_rightBtnClick();
    void DoubleClickVideoWidget(int index, int regionFlag);
    void sig_sendPtzCommand(int nCommand, int nType);
    void sig_RectanglePoint(int index, QPoint start, QPoint cur);
    void sig_selectRegion(int index, QPoint start, QPoint end);
    void sig_mouseRelease();
    void ExchangeDisplay(int, int);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetHalves(const QSize& size);
    void OnLeftPress(const QPoint& pos);
    void OnLeftRelease();
    void OnMove(const QPoint& pos);
    void OnPtzMove(const QPoint& pos);
    void OnWheel(const QWheelEvent* event);
    void OnWheelTick();
    void OnRegionTick();
    void StopTimer(int& id);

    int m_regionTimer = 0;
    int m_index;
    bool m_ptzMode = false;
    bool m_regionMode = false;
    bool m_leftPressed = false;
    int m_halfWidth = 0;
    int m_halfHeight = 0;
    int m_deadZoneX = 0;
    int m_deadZoneY = 0;
    bool m_activeFrame = false;
    int m_direction = 0;
    int m_runningCommand = 0;
    QPoint m_endPoint;
    QPoint m_startPoint;
    QMyLabel* m_surface = nullptr;
    int m_wheelTimer = 0;
    qint64 m_lastWheelMs = 0;
    int m_zoomCommand = 0;
    IMouseLayerClock* m_clock;
};
