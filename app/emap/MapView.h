#pragma once
// The map view: owns every map of the map file as a scene, shows one at a time, zooms and pans
// with its control panel, the wheel and the overview, takes drops of device channels and map
// pictures, and makes hot points blink when alarms start and stop.
#include <tinyxml.h>

#include <QGraphicsView>
#include <QMap>
#include <QPoint>

class CMapControlPanel;
class CMapScene;
class CThumbnail;
class QMimeData;

class CMapView : public QGraphicsView {
    Q_OBJECT
public:
    explicit CMapView(bool editable, QWidget* parent = nullptr);

    // Forgets every map (the document is not touched) and loads the maps of MAPINFO.
    void loadMaps(TiXmlElement* mapInfo, TiXmlElement* imgInfo);
    void showScene(int id);
    // Deletes a map and its SCENE element.
    void removeScene(int id);
    TiXmlElement* findImageInfo(int id) const;
    void purgeCurrentScene();
    void centerMapOn(const QPoint& point);
    void centerMapOn(qreal x, qreal y);
    // Adds a hot point for a dropped element to the map shown; false when refused.
    bool addItem(TiXmlElement* element, int x, int y);
    bool addItem(TiXmlElement* element, const QPoint& pos);

    CMapScene* currentScene() const { return m_current; }
    const QMap<int, CMapScene*>& scenes() const { return m_scenes; }
    double zoom() const { return m_zoom; }
    QPoint viewCenter() const { return m_viewCenter; }
    CThumbnail* thumbnail() const { return m_thumbnail; }
    CMapControlPanel* panel() const { return m_ui; }

signals:
    void mapChanged();
    void zoomChanged(int zoom);
    void itemClicked(int index);
    void itemRClicked(int index);
    void itemDoubleClicked(int index);
    void itemClicked(void* item);
    void itemRClicked(void* item);
    void itemDoubleClicked(void* item);

public slots:
    void on_moveCenterUp();
    void on_moveCenterRight();
    void on_moveCenterDown();
    void on_moveCenterLeft();
    void translateto(QPoint pos);
    void on_zoomLarger();
    void on_zoomSmaller();
    void on_zoomChanged(int val);
    void on_emapAlarm(ulong lDevId, int nChannel, int nType, int Status);
    void AllAlarmMiss(ulong lDevId);
    int setMapScene(TiXmlElement* nodeInfo, bool bNew, bool bset);
    int setMapScene(TiXmlElement* nodeInfo, bool bNew);
    int setMapScene(TiXmlElement* nodeInfo);
    bool switchMapScene(TiXmlElement* mapSource);
    bool switchMapScene(CMapScene* scene, QPointF center);
    bool switchMapScene(int ID, QPointF center);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Where a drop started; null for drags from outside this process. Tests that send synthetic
    // drops name the widget the drag stands for.
    virtual const QObject* dropSource(const QDropEvent* event) const;

private:
    void clearScenes(bool deleteElements);
    void makeCurrent(CMapScene* scene);
    void showNoMap();
    void centreOnPicture();
    double pictureRatio(int viewWidth) const;
    void dropChannels(const QMimeData* data, const QObject* source, const QPoint& at);
    void dropPicture(const QMimeData* data, const QObject* source, const QPoint& at);

    CMapControlPanel* m_ui;
    double m_zoom;
    QMap<int, CMapScene*> m_scenes;
    QPixmap* m_picture = nullptr;
    CThumbnail* m_thumbnail;
    TiXmlElement* m_mapInfo = nullptr;
    TiXmlElement* m_imgInfo = nullptr;
    QPoint m_pressViewPos;
    bool m_editable;
    CMapScene* m_current = nullptr;
    QPoint m_viewCenter;
};
