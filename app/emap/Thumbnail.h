#pragma once
// The overview in the map view's bottom-right corner: the map picture shrunk to 200 pixels wide,
// a green rectangle for the visible part and a red dot per hot point. It folds to a 15 x 15
// button, and a click or drag in it asks the view to centre on that point of the picture.
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <array>

class QGraphicsWidget;
class QToolButton;

class CThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit CThumbnail(QWidget* parent = nullptr);

    // An empty picture resets (and folds) the overview.
    void setPicture(const QPixmap& picture);
    void setItems(QMap<int, QGraphicsWidget*>& items);
    // The view's height / width.
    void setAspect(double r);

    double ratio() const { return m_ratio; }
    QPoint offset() const { return m_offset; }
    QSize rectSize() const { return QSize(m_corners[2].x(), m_corners[2].y()); }
    const QList<QPoint>& dots() const { return m_dots; }
    QToolButton* button() const { return m_button; }

signals:
    void translateto(QPoint pos);

public slots:
    void scaled(double zoom);
    void translate(int x, int y);
    void translate(QPoint pos);
    void showHide(bool show);
    void updateItems(QMap<int, QGraphicsWidget*>& items);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reset();
    void setCorners(int rw, int rh);
    void pick(QPointF at);

    int m_width = 0;
    int m_height = 0;
    QPixmap m_thumb;
    double m_ratio = 1.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QPoint m_offset;
    std::array<QPoint, 4> m_corners;
    QList<QPoint> m_dots;
    QToolButton* m_button = nullptr;
};
