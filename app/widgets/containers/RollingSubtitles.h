#pragma once
// One line of text that scrolls from the right edge to the left, rests, and asks its owner for
// the next text before every pass.
#include <QRect>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

class CRollingSubtitles : public QWidget {
    Q_OBJECT
public:
    explicit CRollingSubtitles(QWidget* parent = nullptr);
    ~CRollingSubtitles() override;

    void start();
    void stop();

    int distance() const { return m_distance; }
    int periodMs() const;
    int timerId() const { return m_timerId; }
    QPropertyAnimation* animation() const { return m_animation; }

    QLabel* m_lbText = nullptr;

public slots:
    virtual void slot_nextItem();

signals:
    void sig_nextItem();
    void sig_mousePress();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ComputeScroll();

    QPropertyAnimation* m_animation = nullptr;
    int m_distance = 0;
    int m_timerId = 0;
};
