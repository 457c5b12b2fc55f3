#pragma once
// One screen of a monitor: a label that knows its screen index and shows a light-green border
// while it has the focus.
#include <QLabel>

class CMyLabel : public QLabel {
    Q_OBJECT
public:
    explicit CMyLabel(QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    void setFocusMode(int policy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_index = 0;
};
