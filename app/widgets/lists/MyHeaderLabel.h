#pragma once
// One cell of a table row: a frame that draws its text inset by 3 pixels.
#include <QFrame>

class CMyHeaderLabel : public QFrame {
    Q_OBJECT
public:
    explicit CMyHeaderLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
