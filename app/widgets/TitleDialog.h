#pragma once
// The base of the program's pop-up dialogs: a frameless window with a thin border, a 23-pixel
// title bar of its own (title at the left, a close button at the right) and a content area. The
// window is dragged by a left press near its top edge.
#include <QDialog>
#include <QPoint>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

class CTitleDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTitleDialog(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    QString title() const;
    void setCloseButtonVisible(bool visible);
    QToolButton* closeButton() const { return m_closeBtn; }
    bool isDragging() const { return m_dragging; }

public slots:
    // The base only hides the dialog (a running exec() then returns 0).
    virtual void slot_Closewindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Subclasses put their content here.
    QVBoxLayout* m_contentLayout = nullptr;

private:
    bool m_dragging = false;
    QPoint m_windowAtPress;
    QPoint m_cursorAtPress;
    QFrame* m_titleBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_closeBtn = nullptr;
    QVBoxLayout* m_outerLayout = nullptr;
};
