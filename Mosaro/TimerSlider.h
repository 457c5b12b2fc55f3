#pragma once
// One row of the playback time line: a ruler of hours (day slider) or minutes (hour slider), a
// colour bar with one colour per second, and a picture thumb that selects a second.
#include <QFrame>
#include <QPoint>

class CShapeWidget;
class CTimerLine;

class CTimerSlider : public QFrame {
    Q_OBJECT
public:
    explicit CTimerSlider(QWidget* parent = nullptr);

    // Must be called once: the range in seconds and the kind (0 day, 1 hour).
    void SetRange(int range, int kind);
    // Copies `range` colours into the bar; nothing before SetRange or for a null table.
    void SetColors(const quint32* colours);
    // Stores the value without moving the thumb.
    void SetValue(int value) { m_value = value; }
    bool IsDragging() const;

    int Value() const { return m_value; }
    int Kind() const { return m_kind; }
    int RightEnd() const { return m_rightEnd; }
    int ThumbMinimumX() const { return m_thumbMinX; }
    QPoint ThumbPosition() const { return m_thumbPos; }
    CTimerLine* ColourLine() const { return m_line; }
    CShapeWidget* Thumb() const { return m_thumb; }

signals:
    void sig_SliderMoved(int value);
    void sig_SliderReleased(int value);
    void sig_MouseDbCLick(int value);

public slots:
    void slot_BtnRelease(int x, int y);
    void slot_BtnMoved(int x, int y);
    void slot_SetCurNum(int n);
    void slot_MouseDbClice(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Width of the ruler the thumb's centre travels along.
    int Span() const { return m_rightEnd - m_thumbMinX - m_thumbWidth / 2; }
    int ValueAt(int x) const;
    void LayOut(int right, int depth);

    CTimerLine* m_line = nullptr;
    CShapeWidget* m_thumb;
    int m_kind = 0;
    int m_thumbMinX = 0;
    int m_rightEnd = 0;
    int m_thumbRow = 0;
    bool m_layoutPending = false;
    QPoint m_thumbPos;
    int m_range = 0;
    int m_value = 0;
    int m_thumbWidth = 0;
};
