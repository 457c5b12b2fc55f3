#pragma once
// A checkable text button 30 pixels high that draws its own text and shows or hides an attached
// widget with its checked state; the base of the closable list items.
#include <QToolButton>
#include <QRgb>

class CMyToolButton : public QToolButton {
    Q_OBJECT
public:
    CMyToolButton(const QString& text, QWidget* attached);

    QString displayText() const { return m_text; }
    void setDisplayText(const QString& text);
    QWidget* attachedWidget() const { return m_attached; }
    bool isHovered() const { return m_hover; }
    // The colour the text is drawn in now.
    QRgb textColor() const;

public slots:
    void setChecked(bool checked);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QWidget* m_attached = nullptr;
    QRgb m_normalColor = 0;
    QRgb m_selectedColor = 0;
    bool m_hover = false;
};
