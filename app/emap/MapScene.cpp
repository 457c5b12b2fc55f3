/*
 * Keeps a map's hot points in three places in step: the graphics items on screen, the children of
 * the SCENE element in m_element, and m_hotPoints, which files items by key. loadItems must run
 * with a non-null element before addItem can succeed, because new hot points are linked under
 * m_element. Adding and removing emit updateItems with m_hotPoints, so listeners can redraw from
 * it.
 */
#include "app/emap/MapScene.h"

#include "app/core/DataCenter.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapDocument.h"
#include "app/emap/MapImageItem.h"
#include "app/emap/MapKey.h"
#include "app/store/XmlFileIo.h"
#include "platform/DebugOutput.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>

#include <cstring>

CMapScene::CMapScene(QObject* parent, bool editable) : QGraphicsScene(parent), m_editable(editable) {}

QPixmap* CMapScene::loadPicture(const QString& fileName)
{
    const QString folder = CDataCenter::GetInstance()->GetUserFolder() + QLatin1Char('/') + QLatin1String(emap::kMapsFolder);
    const QString path = emap::PicturePath(folder, fileName);
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path)) {
        platform::DebugOutput(QStringLiteral("Load picture from %1 false!").arg(fileName).toUtf8().constData());
        return nullptr;
    }
    // Nothing is replaced until the load has succeeded, so a failed load leaves the former
    // background in place.
    m_picture = picture;
    if (m_pictureItem != nullptr) {
        QGraphicsScene::removeItem(m_pictureItem);
        delete m_pictureItem;
    }
    const int margin = emap::kSceneMargin;
    // The margin lies on all four sides: an 800 wide picture gives a scene 800 + 2 * margin wide,
    // with the picture's corner still at (0, 0).
    setSceneRect(-margin, -margin, m_picture.width() + 2 * margin, m_picture.height() + 2 * margin);
    m_pictureItem = addPixmap(m_picture);
    m_pictureItem->setPos(0, 0);
    return &m_picture;
}

void CMapScene::place(QGraphicsWidget* item, int x, int y)
{
    item->setPos(x, y);
    QGraphicsScene::addItem(item);
    // An item has no scene until addItem has run, so this comes last. The cast is unchecked:
    // callers must pass a CMapLabelItem.
    static_cast<CMapLabelItem*>(item)->connectToScene();
}

void CMapScene::loadItems(TiXmlElement* sceneElement)
{
    m_element = sceneElement;
    if (sceneElement == nullptr)
        return;
    for (TiXmlElement* e = sceneElement->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        CMapLabelItem* item = nullptr;
        if (std::strcmp(e->Value(), emap::kDeviceTag) == 0)
            item = new CMapLabelItem(e, m_editable);
        else if (std::strcmp(e->Value(), emap::kLinkTag) == 0)
            item = new CMapImageItem(e, m_editable);
        else
            continue;
        place(item, emap::AttributeNumber(e, "posx"), emap::AttributeNumber(e, "posy"));
        int key = 0;
        // An element whose key does not fit is shown but never filed, so it cannot take the
        // place of another hot point.
        if (emap::ElementKey(e, key)) {
            m_hotPoints.insert(key, item);
            item->setKey(key);
        }
    }
}

bool CMapScene::addItem(TiXmlElement* element, int x, int y)
{
    if (element == nullptr) {
        emit updateItems(m_hotPoints);
        return true;
    }
    int key = 0;
    // These tests come before any change, so a refused element is untouched and still belongs to
    // the caller.
    if (m_element == nullptr || !emap::ElementKey(element, key) || m_hotPoints.contains(key))
        return false;
    CMapLabelItem* item = nullptr;
    if (std::strcmp(element->Value(), emap::kDeviceTag) == 0) {
        store::SetSigned(element, "posx", x);
        store::SetSigned(element, "posy", y);
        // LinkEndChild hands the dropped element itself to the document; the caller must not
        // delete it after success.
        m_element->LinkEndChild(element);
        item = new CMapLabelItem(element, m_editable);
    } else {
        const int id = emap::AttributeNumber(element, "id");
        if (m_element->Attribute("id") != nullptr && emap::AttributeNumber(m_element, "id") == id)
            return false;
        // A map link gets a new element, so the source element stays with its owner.
        auto* link = new TiXmlElement(emap::kLinkTag);
        store::SetSigned(link, "id", id);
        store::SetSigned(link, "posx", x);
        store::SetSigned(link, "posy", y);
        if (const char* name = element->Attribute("name"))
            link->SetAttribute("name", name);
        m_element->LinkEndChild(link);
        item = new CMapImageItem(link, m_editable);
    }
    place(item, x, y);
    m_hotPoints.insert(key, item);
    item->setKey(key);
    emit updateItems(m_hotPoints);
    return true;
}

bool CMapScene::addItem(TiXmlElement* element, const QPoint& pos)
{
    return addItem(element, pos.x(), pos.y());
}

void CMapScene::purgeStaleItems()
{
    // The keys are copied because the loop removes entries.
    const QList<int> keys = m_hotPoints.keys();
    for (int key : keys) {
        auto* item = static_cast<CMapLabelItem*>(m_hotPoints.value(key));
        if (item == nullptr || item->kind() == emap::kKindMapLink)
            continue;
        // The device id sits above the low ten bits: key 5130 gives 5130 >> 10 = 5.
        DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(key >> 10);
        if (device != nullptr) {
            device->Release();
            continue;
        }
        m_hotPoints.remove(key);
        removeItem(static_cast<QGraphicsItem*>(item));
    }
}

void CMapScene::deleteElement()
{
    emap::FreeElement(m_element);
    // With the pointer cleared, a later addItem is refused instead of linking under a freed
    // element.
    m_element = nullptr;
}

void CMapScene::removeItem(int index)
{
    const auto found = m_hotPoints.constFind(index);
    // An unknown index passes null, which deletes nothing but still emits both signals.
    removeItem(found != m_hotPoints.constEnd() ? static_cast<QGraphicsItem*>(found.value()) : nullptr);
}

void CMapScene::removeItem(QGraphicsItem* item)
{
    if (item != nullptr) {
        if (auto* hotPoint = dynamic_cast<CMapLabelItem*>(item)) {
            hotPoint->removeElement();
            const auto found = m_hotPoints.find(hotPoint->key());
            // Another item may be filed under the same key, so the entry goes only if it names
            // this item.
            if (found != m_hotPoints.end() && found.value() == hotPoint)
                m_hotPoints.erase(found);
        }
        if (item == m_pictureItem)
            m_pictureItem = nullptr;
        QGraphicsScene::removeItem(item);
        delete item;
    }
    emit itemChanged();
    emit updateItems(m_hotPoints);
}

void CMapScene::removeAll()
{
    // The loop ends because removeItem erases the entry under the item's own key, which setKey
    // made equal to the filed one.
    while (!m_hotPoints.isEmpty())
        removeItem(static_cast<QGraphicsItem*>(m_hotPoints.first()));
}

void CMapScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}
