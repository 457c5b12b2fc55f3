#pragma once
// The small notice that slides up out of the bottom-right corner of the screen, rests a few
// seconds and closes itself unless the pointer is over it. Selecting its text opens the folder
// named by the text.
#include "app/widgets/TitleDialog.h"

#include <QRect>
#include <QTimer>

class QTextEdit;

class CTipMessageWidget : public CTitleDialog {
    Q_OBJECT
public:
    explicit CTipMessageWidget(QWidget* parent = nullptr);
    ~CTipMessageWidget() override;

    void setText(const QString& text);
    // The folder a path text names: everything before its last "/", or the whole text.
    static QString FolderOfText(const QString& text);

    // The step timer; tests stop it and step by hand.
    QTimer& stepTimer() { return m_timer; }
    QRect availableArea() const { return m_available; }
    int tick() const { return m_tick; }
    bool isHovered() const { return m_hover; }

public slots:
    void slot_TimerOut();
    void slot_OpenUrl();
    void slot_Closewindow() override;

signals:
    void sig_TipMessageClose();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTimer m_timer;
    QRect m_available;
    QRect m_own;
    int m_tick = 1;
    bool m_hover = false;
    QTextEdit* m_textEdit = nullptr;
};
