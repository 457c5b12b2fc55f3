/*
 * Reuses the label item's plate, mouse handling and blinking, and replaces only the caption, the
 * kind and the icon.
 */
#include "app/emap/MapImageItem.h"

#include "app/emap/EmapConstants.h"
#include "app/emap/HotPointText.h"

#include <QPainter>

CMapImageItem::CMapImageItem(TiXmlElement* element, bool editable, QGraphicsItem* parent)
    : CMapLabelItem(element, editable, parent)
{
    // Replaces the device caption that the base constructor has already put in.
    setText(emap::MapLinkText(element));
    setKind(emap::kKindMapLink);
}

void CMapImageItem::drawIcon(QPainter* painter)
{
    painter->drawPixmap(iconPos(), QPixmap(QStringLiteral(":/images/map_scene.png")));
}
