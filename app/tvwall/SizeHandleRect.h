#pragma once
// One of a resizable frame's eight size handles: a 10-pixel square that resizes its target while
// dragged and reports the drag at release.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class SizeHandleRect : public QWidget {
    Q_OBJECT
public:
    SizeHandleRect(QWidget* parent, int position, QWidget* target);

    int position() const { return m_position; }
    int handleState() const { return m_handleState; }
    void setHandleState(int state);

signals:
    void mouseButtonReleased(QRect oldGeo, QRect newGeo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tryResize(const QSize& delta);

    int m_position;
    QWidget* m_pTarget;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QSize m_pressSize;
    QSize m_lastSize;
    int m_handleState = 0;
};
