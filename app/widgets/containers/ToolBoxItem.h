#pragma once
// A skinned header button of the accordion tool box; it opens its page when checked.
#include <QRgb>
#include <QToolButton>

class CToolBoxItem : public QToolButton {
    Q_OBJECT
public:
    CToolBoxItem(const QString& title, QWidget* page, int type);

    void setPage(QWidget* page);
    QWidget* page() const { return m_page; }
    QString title() const { return m_title; }
    int textStart() const { return m_textStart; }
    // The colour the title is drawn in now.
    QRgb titleColor() const;

public slots:
    void setChecked(bool checked);

signals:
    void pressed(QWidget* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_page = nullptr;
    int m_type = 0;
    int m_textStart = 0;
    QString m_title;
    bool m_hover = false;
    QRgb m_normalColor = 0;
    QRgb m_checkedColor = 0;
};
