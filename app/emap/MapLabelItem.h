#pragma once
// A hot point on a map: a device's video channel or alarm input, drawn as a half-transparent
// plate with an icon and one line of text at a fixed pixel size. It is bound to its IDEV element
// of the map document: a drag in edit mode writes the new place back, and the close mark asks the
// scene to remove it. It blinks while an alarm on it is active.
#include <tinyxml.h>

#include <QFontMetrics>
#include <QGraphicsWidget>

#include <memory>

class CMapLabelItem : public QGraphicsWidget {
    Q_OBJECT
public:
    CMapLabelItem(TiXmlElement* element, bool editable, QGraphicsItem* parent = nullptr);
    ~CMapLabelItem() override;

    virtual TiXmlElement* element() const { return m_element; }
    virtual void updateText();
    virtual QPoint iconPos() const { return QPoint(-8, -18); }
    virtual QRect textRect() const;
    virtual QRect closeRect() const;
    virtual void drawIcon(QPainter* painter);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Takes the element out of the document and frees it.
    void removeElement();
    // Relays this item's signals through the scene it was added to, when that is a map scene.
    void connectToScene();

    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }
    int kind() const { return m_kind; }
    QString text() const { return m_text; }
    int textColor() const { return m_textColor; }
    int timerId() const { return m_timerId; }
    bool isEditable() const { return m_editable; }

signals:
    void Clicked();
    void RClicked();
    void DoubleClicked();
    void Clicked(int index);
    void RClicked(int index);
    void DoubleClicked(int index);
    void Clicked(void* item);
    void RClicked(void* item);
    void DoubleClicked(void* item);
    void itemRmoved(int index);
    void itemMoved();

public slots:
    void start(int loopCount);
    void start();
    void stop(int loopCount);
    void stop();

protected:
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    void setText(const QString& text) { m_text = text; }
    void setKind(int kind) { m_kind = kind; }

private:
    int textWidth() const;

    int m_key = 0;
    int m_kind = 0;
    TiXmlElement* m_element;
    std::unique_ptr<QFontMetrics> m_metrics;
    QString m_text;
    bool m_dragging = false;
    bool m_editable;
    QPointF m_pressItemPos;
    QPointF m_pressScenePos;
    int m_textColor;
    int m_timerId = 0;
};
