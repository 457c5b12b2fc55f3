/*
 * Holds one scene per map id and moves a single viewport between them, keeping the thumbnail and
 * the zoom slider in step. loadMaps fills m_scenes through setMapScene; showScene and
 * switchMapScene then choose what is shown through makeCurrent. m_picture points into one of the
 * scenes, so it has to be cleared or redirected when that scene is deleted. m_viewCenter holds the
 * wanted centre in scene coordinates, and panning, resizing and the thumbnail all start from it.
 * The buttons and the wheel only move the slider, whose valueChanged signal leads to
 * on_zoomChanged, where the scale is applied.
 */
#include "app/emap/MapView.h"

#include "app/core/AppContext.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapControlPanel.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapLabelItem.h"
#include "app/emap/MapScene.h"
#include "app/emap/Thumbnail.h"

#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <cstring>

CMapView::CMapView(bool editable, QWidget* parent)
    : QGraphicsView(parent), m_zoom(emap::kZoomStart), m_editable(editable)
{
    setMouseTracking(true);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setAcceptDrops(true);
    CAppContext* context = CAppContext::GetInstance();
    setStyleSheet(QStringLiteral("QGraphicsView{%1 border-top:1px solid %2;}")
                      .arg(context->GetStyleValue(QStringLiteral("/MultiView/MAIN_CTGround"), QStringLiteral("OEMStyle.conf")),
                           context->m_skin.borderColorText));
    m_ui = new CMapControlPanel(this);
    m_ui->move(10, 10);
    m_thumbnail = new CThumbnail(this);
    connect(m_ui->up, &QToolButton::clicked, this, &CMapView::on_moveCenterUp);
    connect(m_ui->right, &QToolButton::clicked, this, &CMapView::on_moveCenterRight);
    connect(m_ui->down, &QToolButton::clicked, this, &CMapView::on_moveCenterDown);
    connect(m_ui->left, &QToolButton::clicked, this, &CMapView::on_moveCenterLeft);
    connect(m_ui->larger, &QToolButton::clicked, this, &CMapView::on_zoomLarger);
    connect(m_ui->smaller, &QToolButton::clicked, this, &CMapView::on_zoomSmaller);
    connect(m_ui->slider, &QSlider::valueChanged, this, &CMapView::on_zoomChanged);
    connect(m_thumbnail, &CThumbnail::translateto, this, &CMapView::translateto);
}

void CMapView::loadMaps(TiXmlElement* mapInfo, TiXmlElement* imgInfo)
{
    clearScenes(false);
    m_mapInfo = mapInfo;
    m_imgInfo = imgInfo;
    if (mapInfo != nullptr) {
        // Maps are loaded with bset false, so none is on screen afterwards; the thumbnail shows
        // the picture loaded last.
        for (TiXmlElement* e = mapInfo->FirstChildElement(emap::kSceneTag); e != nullptr; e = e->NextSiblingElement())
            setMapScene(e, false, false);
    }
    if (m_picture != nullptr)
        m_thumbnail->setPicture(*m_picture);
}

TiXmlElement* CMapView::findImageInfo(int id) const
{
    if (m_imgInfo == nullptr)
        return nullptr;
    for (TiXmlElement* e = m_imgInfo->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        // The attribute is tested first, so an entry without an id is skipped instead of being
        // compared by number.
        if (e->Attribute("id") != nullptr && emap::AttributeNumber(e, "id") == id)
            return e;
    }
    return nullptr;
}

// Returns 0 on success and for a null node, and -1 when the id, its image entry or the picture is
// missing. After -1 nothing has been filed or linked, so the node still belongs to the caller.
int CMapView::setMapScene(TiXmlElement* nodeInfo, bool bNew, bool bset)
{
    if (nodeInfo == nullptr)
        return 0;
    if (nodeInfo->Attribute("id") == nullptr)
        return -1;
    const int id = emap::AttributeNumber(nodeInfo, "id");
    const TiXmlElement* source = findImageInfo(id);
    if (source == nullptr)
        return -1;
    auto* scene = new CMapScene(this, m_editable);
    scene->setId(id);
    const char* image = source->Attribute("image");
    QPixmap* picture = scene->loadPicture(QString::fromUtf8(image != nullptr ? image : ""));
    if (picture == nullptr) {
        delete scene;
        return -1;
    }
    // This happens even when bset is false, so centreOnPicture below uses the new picture although
    // the scene may not be shown.
    m_picture = picture;
    scene->loadItems(nodeInfo);
    // With bset the new scene is current before the test below, so an older scene of the same id
    // is deleted even if it was on screen until now.
    if (bset)
        makeCurrent(scene);
    // A later SCENE of the same id takes the place of the earlier; the one on screen stays
    // alive (a Qt child of the view) until the view goes.
    CMapScene* old = m_scenes.value(id);
    if (old != nullptr && old != m_current)
        delete old;
    m_scenes.insert(id, scene);
    centreOnPicture();
    // LinkEndChild takes ownership, so only a node without a parent is linked; one read from the
    // document by loadMaps already has its place.
    if (bNew && m_mapInfo != nullptr && nodeInfo->Parent() == nullptr)
        m_mapInfo->LinkEndChild(nodeInfo);
    connect(scene, qOverload<int>(&CMapScene::itemClicked), this, qOverload<int>(&CMapView::itemClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemClicked), this, qOverload<void*>(&CMapView::itemClicked));
    connect(scene, qOverload<int>(&CMapScene::itemDoubleClicked), this, qOverload<int>(&CMapView::itemDoubleClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemDoubleClicked), this, qOverload<void*>(&CMapView::itemDoubleClicked));
    connect(scene, qOverload<int>(&CMapScene::itemRClicked), this, qOverload<int>(&CMapView::itemRClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemRClicked), this, qOverload<void*>(&CMapView::itemClicked));
    connect(scene, &CMapScene::updateItems, m_thumbnail, &CThumbnail::updateItems);
    connect(scene, &CMapScene::itemChanged, this, &CMapView::mapChanged);
    return 0;
}

int CMapView::setMapScene(TiXmlElement* nodeInfo, bool bNew)
{
    return setMapScene(nodeInfo, bNew, true);
}

int CMapView::setMapScene(TiXmlElement* nodeInfo)
{
    return setMapScene(nodeInfo, true, true);
}

void CMapView::makeCurrent(CMapScene* scene)
{
    setScene(scene);
    m_current = scene;
    m_picture = scene != nullptr ? scene->picture() : nullptr;
}

// Unlike makeCurrent(nullptr), this leaves m_picture alone; removeScene and clearScenes reset it
// themselves.
void CMapView::showNoMap()
{
    setScene(nullptr);
    m_current = nullptr;
}

void CMapView::centreOnPicture()
{
    // The picture's top left corner is the scene origin, so half its size is its middle: 800 x 600
    // gives (400, 300).
    m_viewCenter = m_picture != nullptr ? QPoint(m_picture->width() / 2, m_picture->height() / 2) : QPoint();
    centerMapOn(m_viewCenter);
}

void CMapView::showScene(int id)
{
    CMapScene* scene = m_scenes.value(id);
    if (scene == nullptr || scene == m_current)
        return;
    // Purging comes before the switch, so neither the view nor the thumbnail shows hot points of
    // devices that are gone.
    scene->purgeStaleItems();
    makeCurrent(scene);
    centreOnPicture();
    m_thumbnail->setPicture(*m_picture);
    m_thumbnail->setItems(scene->items());
}

// On false mapSource still belongs to the caller. On true it must not be used as the caller's own
// any more, since it may have been linked into the document or deleted.
bool CMapView::switchMapScene(TiXmlElement* mapSource)
{
    if (mapSource == nullptr || mapSource->Attribute("id") == nullptr)
        return false;
    const int id = emap::AttributeNumber(mapSource, "id");
    if (CMapScene* scene = m_scenes.value(id)) {
        scene->purgeStaleItems();
        makeCurrent(scene);
        centreOnPicture();
        // The caller hands the element over; one that already sits in the document stays there.
        if (mapSource->Parent() == nullptr && mapSource != scene->element())
            delete mapSource;
    } else if (setMapScene(mapSource, true, true) != 0) {
        return false;
    }
    m_thumbnail->setPicture(*m_picture);
    m_thumbnail->setItems(m_current->items());
    return true;
}

bool CMapView::switchMapScene(CMapScene* scene, QPointF center)
{
    if (scene == nullptr)
        return false;
    makeCurrent(scene);
    // A centre of (0, 0) stands for the middle of the picture.
    if (center == QPointF(0, 0))
        m_viewCenter = QPoint(m_picture->width() / 2, m_picture->height() / 2);
    else
        m_viewCenter = center.toPoint();
    centerMapOn(m_viewCenter);
    m_thumbnail->setPicture(*m_picture);
    m_thumbnail->setItems(scene->items());
    return true;
}

bool CMapView::switchMapScene(int ID, QPointF center)
{
    return switchMapScene(m_scenes.value(ID), center);
}

void CMapView::removeScene(int id)
{
    CMapScene* scene = m_scenes.value(id);
    if (scene == nullptr)
        return;
    // The view lets go of the scene before it is deleted, and m_picture is cleared because it
    // points into that scene.
    if (scene == m_current) {
        showNoMap();
        m_picture = nullptr;
        m_thumbnail->setPicture(QPixmap());
    }
    // The picture of the last map loaded may belong to this map although it is not shown.
    if (m_picture == scene->picture())
        m_picture = m_current != nullptr ? m_current->picture() : nullptr;
    // The scene holds the only pointer used here to its element, so the element is freed first.
    scene->deleteElement();
    m_scenes.remove(id);
    delete scene;
}

void CMapView::clearScenes(bool deleteElements)
{
    showNoMap();
    // The scenes are deleted through a copy, so m_scenes is already empty when the first one goes
    // and never holds a dangling pointer.
    const QMap<int, CMapScene*> scenes = m_scenes;
    m_scenes.clear();
    for (CMapScene* scene : scenes) {
        if (deleteElements)
            scene->deleteElement();
        delete scene;
    }
    m_picture = nullptr;
    m_thumbnail->setPicture(QPixmap());
}

void CMapView::purgeCurrentScene()
{
    if (m_current != nullptr)
        m_current->purgeStaleItems();
}

// This does not store the point: callers set m_viewCenter first, or the next pan or resize would
// start from the old centre.
void CMapView::centerMapOn(const QPoint& point)
{
    centerOn(point);
    m_thumbnail->translate(point.x(), point.y());
}

void CMapView::centerMapOn(qreal x, qreal y)
{
    centerOn(x, y);
    m_thumbnail->translate(static_cast<int>(x), static_cast<int>(y));
}

bool CMapView::addItem(TiXmlElement* element, int x, int y)
{
    if (element == nullptr || element->Attribute("id") == nullptr || m_current == nullptr)
        return false;
    // Two maps never link to each other directly: refuse when the dropped id's map already
    // holds a link to the map shown.
    CMapScene* other = m_scenes.value(emap::AttributeNumber(element, "id"));
    // With map 3 shown and map 7 dropped, the key looked for in map 7 is HotPointKey(3, 0, 0).
    if (other != nullptr && other->items().contains(emap::HotPointKey(m_current->id(), 0, 0)))
        return false;
    const bool added = m_current->addItem(element, x, y);
    if (added)
        emit mapChanged();
    return added;
}

bool CMapView::addItem(TiXmlElement* element, const QPoint& pos)
{
    return addItem(element, pos.x(), pos.y());
}

void CMapView::on_moveCenterUp()
{
    // Scene y grows downwards, so up subtracts. The step is in scene units and covers more of the
    // screen when zoomed in.
    translateto(m_viewCenter - QPoint(0, emap::kPanStep));
}

void CMapView::on_moveCenterRight()
{
    translateto(m_viewCenter - QPoint(emap::kPanStep, 0));
}

void CMapView::on_moveCenterDown()
{
    translateto(m_viewCenter + QPoint(0, emap::kPanStep));
}

void CMapView::on_moveCenterLeft()
{
    translateto(m_viewCenter + QPoint(emap::kPanStep, 0));
}

void CMapView::translateto(QPoint pos)
{
    m_viewCenter = pos;
    centerMapOn(m_viewCenter);
}

double CMapView::pictureRatio(int viewWidth) const
{
    // Gives the picture's width on screen as a multiple of the view's width. At kZoomStart the
    // power is 1, so an 800 wide picture in a 400 wide view gives 2. Callers must make sure there
    // is a picture.
    return m_picture->width() * std::pow(emap::kZoomBase, m_zoom - emap::kZoomStart) / viewWidth;
}

void CMapView::on_zoomChanged(int val)
{
    if (val == m_zoom || val < emap::kZoomMin || val > emap::kZoomMax || m_picture == nullptr)
        return;
    // scale() multiplies the present transformation, so only the difference counts: going from 3
    // to 5 scales by kZoomBase squared.
    const double factor = std::pow(emap::kZoomBase, val - m_zoom);
    scale(factor, factor);
    // m_zoom has to be set before pictureRatio reads it.
    m_zoom = val;
    m_thumbnail->scaled(pictureRatio(width()));
    m_thumbnail->translate(m_viewCenter);
    emit zoomChanged(val);
}

void CMapView::on_zoomLarger()
{
    m_ui->slider->setValue(static_cast<int>(m_zoom) + 1);
}

void CMapView::on_zoomSmaller()
{
    m_ui->slider->setValue(static_cast<int>(m_zoom) - 1);
}

void CMapView::wheelEvent(QWheelEvent* event)
{
    // angleDelta counts eighths of a degree and a usual wheel notch is 15 degrees. A delta of 120
    // gives -(120 / 8) / 15 = -1, so zoom 5 becomes 4. The base class is not called, so the wheel
    // does not scroll as well.
    const double steps = -(event->angleDelta().y() / 8.0) / 15.0;
    m_ui->slider->setValue(static_cast<int>(m_zoom + steps));
    event->accept();
}

void CMapView::mousePressEvent(QMouseEvent* event)
{
    m_pressViewPos = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void CMapView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that the hand drag is finished before the centre is read.
    QGraphicsView::mouseReleaseEvent(event);
    // The centre is read back from the view, so a drag is measured in scene units at any zoom.
    if (m_current != nullptr)
        m_viewCenter = mapToScene(viewport()->rect().center()).toPoint();
    m_thumbnail->translate(m_viewCenter);
}

void CMapView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() > 0)
        m_thumbnail->setAspect(static_cast<double>(size.height()) / size.width());
    // Keeps the thumbnail in the bottom right corner: in an 800 x 600 view, a 200 x 150 thumbnail
    // goes to (600, 450).
    m_thumbnail->move(size.width() - m_thumbnail->width(), size.height() - m_thumbnail->height());
    // Centres again so that the same scene point stays in the middle at the new size.
    centerOn(m_viewCenter);
    // A resize can come before any map is loaded, and a zero width must not reach the division in
    // pictureRatio.
    if (m_picture != nullptr && !m_picture->isNull() && size.width() > 0)
        m_thumbnail->scaled(pictureRatio(size.width()));
    m_thumbnail->translate(m_viewCenter);
}
