#pragma once
// A command button that reports press and release as one signal with its command code; in
// toggle mode a click switches it on or off instead.
#include <QToolButton>

class CPushButton : public QToolButton {
    Q_OBJECT
public:
    explicit CPushButton(QWidget* parent = nullptr);

    void setCommand(int code);
    int command() const { return m_command; }
    void setToggleMode(bool on);
    void emitChecked(bool checked);

public slots:
    void setChecked(bool checked);

signals:
    void sig_btnClick(int command, int action);
    void sig_btnChecked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_hasCommand = false;
    int m_command = 0;
    bool m_toggleMode = false;
};
