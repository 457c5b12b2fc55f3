#pragma once
// A horizontal slider between a minus and a plus button; reports only the values the operator
// chooses.
#include <QWidget>

class QSlider;
class QToolButton;

class CMySlider : public QWidget {
    Q_OBJECT
public:
    explicit CMySlider(QWidget* parent = nullptr);

    int value() const;
    void setRange(int minimum, int maximum);
    void setButtonsVisible(bool visible);
    QSlider* slider() const { return m_hSlider; }
    QToolButton* plusButton() const { return m_btnPlus; }
    QToolButton* minusButton() const { return m_btnSub; }

public slots:
    void setValue(int value);
    void slot_actionTriggered(int action);

signals:
    void valueChanged(int value);

private slots:
    void on_m_btnPlus_clicked();
    void on_m_btnSub_clicked();

private:
    void Step(int delta);

    QToolButton* m_btnSub = nullptr;
    QSlider* m_hSlider = nullptr;
    QToolButton* m_btnPlus = nullptr;
};
