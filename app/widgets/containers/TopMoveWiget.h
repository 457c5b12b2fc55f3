#pragma once
// The custom title bar of frameless top-level windows: a left-button drag near its top moves
// the window that holds it (its parent's parent).
#include <QFrame>
#include <QPoint>

class CTopMoveWiget : public QFrame {
    Q_OBJECT
public:
    explicit CTopMoveWiget(QWidget* parent = nullptr);
    bool isDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* MovedWindow() const;

    bool m_dragging = false;
    QPoint m_windowAtPress;
    QPoint m_cursorAtPress;
};
