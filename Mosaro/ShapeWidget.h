#pragma once
// The picture thumb of a ruler slider: shaped by the picture's mask, dragged sideways between two
// limits with the left button.
#include <QPoint>
#include <QWidget>

class CShapeWidget : public QWidget {
    Q_OBJECT
public:
    explicit CShapeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The thumb's centre may move from `left` to `right`; `row` is its top edge.
    void SetLimits(int left, int right, int row);
    bool IsPressed() const { return m_pressed; }
    QString PicturePath() const { return m_picturePath; }

signals:
    void sig_btnRelease(int x, int y);
    void sig_btnMove(int x, int y);

public slots:
    void slot_moveThumb(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_frameAtPress;
    QPoint m_position;
    QPoint m_globalAtPress;
    QPoint m_globalNow;
    int m_left = 0;
    int m_right = 0;
    int m_row = 0;
    QString m_picturePath;
    bool m_pressed = false;
};
