#pragma once
// One electronic map: its background picture and its hot points, built from a SCENE element of
// the map document. Every change to the hot points is made to the document too.
#include <tinyxml.h>

#include <QGraphicsScene>
#include <QMap>
#include <QPixmap>

class QGraphicsPixmapItem;
class QGraphicsWidget;

class CMapScene : public QGraphicsScene {
    Q_OBJECT
public:
    CMapScene(QObject* parent, bool editable);

    // Loads "<user folder>/maps/<fileName>" as the background; null (and a debug line) when it
    // cannot be loaded.
    QPixmap* loadPicture(const QString& fileName);
    // Builds the hot points from the children of a SCENE element and keeps the element.
    void loadItems(TiXmlElement* sceneElement);
    // Adds a hot point for a dropped IDEV element or a dropped map source at (x, y); false when
    // the element has no id, its key is already filed, or a map would link to itself.
    bool addItem(TiXmlElement* element, int x, int y);
    bool addItem(TiXmlElement* element, const QPoint& pos);
    // Removes the device hot points whose device is gone; map links stay.
    void purgeStaleItems();

    QPixmap* picture() { return &m_picture; }
    QMap<int, QGraphicsWidget*>& items() { return m_hotPoints; }
    TiXmlElement* element() const { return m_element; }
    // Takes the SCENE element out of the document and frees it.
    void deleteElement();

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int alarmCount() const { return m_alarmCount; }
    void setAlarmCount(int count) { m_alarmCount = count; }
    bool isEditable() const { return m_editable; }

signals:
    void itemClicked();
    void itemRClicked();
    void itemDoubleClicked();
    void itemClicked(int index);
    void itemRClicked(int index);
    void itemDoubleClicked(int index);
    void itemClicked(void* item);
    void itemRClicked(void* item);
    void itemDoubleClicked(void* item);
    void itemChanged();
    void updateItems(QMap<int, QGraphicsWidget*>& items);

public slots:
    void removeItem(int index);
    void removeItem(QGraphicsItem* item);
    void removeAll();

protected:
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void place(QGraphicsWidget* item, int x, int y);

    QPixmap m_picture;
    QGraphicsPixmapItem* m_pictureItem = nullptr;
    TiXmlElement* m_element = nullptr;
    QMap<int, QGraphicsWidget*> m_hotPoints;
    bool m_editable;
    int m_id = 0;
    int m_alarmCount = 0;
};
