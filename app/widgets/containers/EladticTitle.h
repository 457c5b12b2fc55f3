#pragma once
// The title of a collapsible section: a bar with a text and a small triangle (down when open,
// right when closed), or a skinned picture (kind 0).
#include <QLabel>

class CEladticTitle : public QLabel {
    Q_OBJECT
public:
    explicit CEladticTitle(QWidget* parent = nullptr);
    CEladticTitle(const QString& text, int kind);

    void setText(const QString& text);
    void setClickable(bool clickable);
    bool isExpanded() const { return m_expanded; }
    bool isClickable() const { return m_clickable; }
    int kind() const { return m_kind; }
    QLabel* titleLabel() { return &m_title; }
    // The triangle's corners for a title of width `width`.
    static QPolygon ArrowPolygon(int width, bool expanded);

public slots:
    void setChecked(bool checked);

signals:
    void clicked();
    void checked(bool value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_expanded = false;
    int m_kind = 1;
    bool m_clickable = true;
    QLabel m_title;
};
