#pragma once
// The colour bar of a ruler slider: one colour per second, painted as runs of equal colour.
#include <QFrame>

#include <vector>

class CTimerLine : public QFrame {
    Q_OBJECT
public:
    CTimerLine(QWidget* parent, int kind);

    // Makes room for n colours (all black until set).
    void SetCount(int n);
    // Copies the number of colours SetCount made room for; null copies nothing.
    void SetColors(const quint32* colours);

    int Kind() const { return m_kind; }
    const std::vector<quint32>& Colors() const { return m_colours; }

signals:
    void sig_mouseDbClick(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_kind;
    std::vector<quint32> m_colours;
};
