#pragma once
// A hot point that links to another map: the linked map source's name under a map icon.
#include "app/emap/MapLabelItem.h"

class CMapImageItem : public CMapLabelItem {
public:
    CMapImageItem(TiXmlElement* element, bool editable, QGraphicsItem* parent = nullptr);

    void drawIcon(QPainter* painter) override;
};
