#pragma once
// The progress slider of a file playback: a horizontal slider laid over a 20-division ruler with
// the range's two ends written above it.
#include <QWidget>

class QSlider;

class CLinSliderWidget : public QWidget {
    Q_OBJECT
public:
    explicit CLinSliderWidget(QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);
    void setRange(int minimum, int maximum);
    QSlider* Slider() const { return m_slider; }

signals:
    void sliderReleased();
    void sliderPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* m_slider;
    int m_minimum = 0;
    int m_maximum = 0;
};
