// The viewer's tree of maps: one top-level entry per map with its hot points, clicks that show a
// map and centre on a hot point, and pruning of devices that are gone.
#include "app/core/DataCenter.h"
#include "app/emap/EMapDlg.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/HotPointText.h"
#include "app/emap/MapKey.h"
#include "app/emap/MapView.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

// Item data of the tree: element kind, id, and the hot point's position texts.
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kPosXRole = Qt::UserRole + 3;
constexpr int kPosYRole = Qt::UserRole + 4;

// A missing element or attribute gives an empty string, so a failed lookup can be passed straight
// in.
QString Text(const TiXmlElement* element, const char* name)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return QString::fromUtf8(text != nullptr ? text : "");
}

// Release gives back the device that a successful FindDevice handed out; only the fact that it was
// found is kept.
bool DeviceExists(long id)
{
    DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(static_cast<int>(id));
    if (device == nullptr)
        return false;
    device->Release();
    return true;
}

}  // namespace

// Adds one map entry and, below it, its device and link children that have an id. An id already in
// m_listedIds is skipped, so a map that turns up twice gets a single entry. Without a parent the
// entry goes to the top level of the tree.
void CEMapDlg::addSceneItem(TiXmlElement* element, QTreeWidgetItem* parent)
{
    if (element == nullptr || element->Attribute("id") == nullptr)
        return;
    const int id = emap::AttributeNumber(element, "id");
    if (std::find(m_listedIds.begin(), m_listedIds.end(), id) != m_listedIds.end())
        return;
    m_listedIds.push_back(id);
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_ui.m_structureTree);
    const TiXmlElement* source = m_view->findImageInfo(id);
    if (source == nullptr)
        return;
    item->setText(0, Text(source, "name"));
    item->setData(0, kIdRole, id);
    item->setData(0, kKindRole, QString::fromLatin1(emap::kSceneTag));
    item->setIcon(0, m_icons.value(m_mapIcon));
    for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (e->Attribute("id") == nullptr)
            continue;
        QTreeWidgetItem* child = nullptr;
        if (std::strcmp(e->Value(), emap::kDeviceTag) == 0) {
            QString text;
            // This check comes before the item is created, so a device without a text leaves no
            // blank row.
            if (!emap::TreeDeviceText(e, text))
                continue;
            child = new QTreeWidgetItem(item);
            child->setText(0, text);
            child->setIcon(0, m_icons.value(m_deviceIcon));
        } else if (std::strcmp(e->Value(), emap::kLinkTag) == 0) {
            child = new QTreeWidgetItem(item);
            if (const TiXmlElement* linked = m_view->findImageInfo(emap::AttributeNumber(e, "id"))) {
                child->setText(0, Text(linked, "name"));
                child->setIcon(0, m_icons.value(m_mapIcon));
            }
        } else {
            continue;
        }
        child->setData(0, kIdRole, emap::AttributeNumber(e, "id"));
        child->setData(0, kKindRole, QString::fromUtf8(e->Value()));
        // Positions are kept as text; onTreeItemClicked converts them, and a missing one becomes
        // 0.
        child->setData(0, kPosXRole, Text(e, "posx"));
        child->setData(0, kPosYRole, Text(e, "posy"));
    }
}

// A hot point's position belongs to its parent map, so that map has to be shown before the view is
// centred.
void CEMapDlg::onTreeItemClicked(QTreeWidgetItem* item)
{
    if (item == nullptr || m_view == nullptr)
        return;
    if (item->data(0, kKindRole).toString() == QLatin1String(emap::kSceneTag)) {
        m_view->showScene(item->data(0, kIdRole).toInt());
    } else if (QTreeWidgetItem* parent = item->parent()) {
        m_view->showScene(parent->data(0, kIdRole).toInt());
        m_view->centerMapOn(QPoint(item->data(0, kPosXRole).toInt(), item->data(0, kPosYRole).toInt()));
    }
}

// Returns true if a device entry was deleted. Map entries are only searched and links are left
// alone. A deviceId of 0 selects the devices the data center no longer finds; another value
// selects that device alone.
bool CEMapDlg::removeDeviceItems(QTreeWidgetItem* item, long deviceId)
{
    const QString kind = item->data(0, kKindRole).toString();
    if (kind == QLatin1String(emap::kSceneTag)) {
        bool removed = false;
        // Deleting a child moves the later ones down. With A, B, C and B deleted at index 1, C is
        // now at 1, so i advances only when nothing was removed.
        for (int i = 0; i < item->childCount();) {
            if (removeDeviceItems(item->child(i), deviceId))
                removed = true;
            else
                ++i;
        }
        return removed;
    }
    if (kind != QLatin1String(emap::kDeviceTag))
        return false;
    const long id = item->data(0, kIdRole).toLongLong();
    const bool gone = deviceId == 0 ? !DeviceExists(id) : id == deviceId;
    if (gone)
        delete item;
    return gone;
}

void CEMapDlg::slot_DelDevice(long lDevID, long)
{
    bool removed = false;
    // The call stands left of || so that it still runs for the maps after the first one that lost
    // a device.
    for (int i = 0; i < m_ui.m_structureTree->topLevelItemCount(); ++i)
        removed = removeDeviceItems(m_ui.m_structureTree->topLevelItem(i), lDevID) || removed;
    if (removed && m_view != nullptr)
        m_view->purgeCurrentScene();
}

// The passed id is not used: 0 makes removeDeviceItems look up each listed device.
void CEMapDlg::slot_DelGroupOrg(long)
{
    for (int i = 0; i < m_ui.m_structureTree->topLevelItemCount(); ++i)
        removeDeviceItems(m_ui.m_structureTree->topLevelItem(i), 0);
}
