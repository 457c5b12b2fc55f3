/*
 * Converts between the TVWALL document and a WallLayout in memory; loading and saving the file is
 * left to the caller. ReadLayout fills the layout as it walks, so after a missing attribute the
 * size and the monitors read so far stay in it. The INDEX and SCRN attributes are written but not
 * read back.
 */
#include "app/tvwall/TvWallLayout.h"

#include "app/store/XmlFileIo.h"
#include "app/tvwall/TvWallConstants.h"

#include <tinyxml.h>

#include <climits>
#include <cstdint>

namespace tvwall {

int ReadLayout(const TiXmlDocument& doc, WallLayout& layout)
{
    const TiXmlElement* wall = doc.FirstChildElement("TVWALL");
    if (wall == nullptr)
        return kLayoutNoWall;
    int32_t width = 0;
    int32_t height = 0;
    if (!store::ReadNumber(wall, "WIDTH", width) || !store::ReadNumber(wall, "HEIGHT", height))
        return kLayoutMissingAttribute;
    // Set once both numbers are there; an earlier return leaves the caller's layout untouched.
    layout.hasSize = true;
    layout.size = QSize(width, height);
    // After the first MONITOR every following element counts, whatever its name.
    for (const TiXmlElement* e = wall->FirstChildElement("MONITOR"); e != nullptr; e = e->NextSiblingElement()) {
        int32_t left = 0;
        int32_t top = 0;
        int32_t w = 0;
        int32_t h = 0;
        int32_t dev = 0;
        if (!store::ReadNumber(e, "LEFT", left) || !store::ReadNumber(e, "TOP", top) ||
            !store::ReadNumber(e, "WIDTH", w) || !store::ReadNumber(e, "HEIGHT", h) ||
            !store::ReadNumber(e, "DEVID", dev))
            return kLayoutMissingAttribute;
        // A monitor whose far edge lies past the int range, or whose size has no int form once
        // the rectangle is made, names no place on any wall.
        const int64_t right = int64_t(left) + w - 1;
        // Summed in 64 bits because the far edge may not fit an int: left 2147483600 with width
        // 100 ends at 2147483699, past 2147483647. An ordinary left 100 with width 80 ends at 179,
        // as QRect counts its right edge inside.
        const int64_t bottom = int64_t(top) + h - 1;
        // Such a monitor is skipped and the walk goes on, unlike a missing attribute, which ends
        // it.
        if (right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN || bottom > INT32_MAX ||
            w == INT32_MIN || h == INT32_MIN)
            continue;
        MonitorEntry m;
        m.rect = QRect(QPoint(left, top), QPoint(int(right), int(bottom)));
        // Cast through 32 bits so that -1 becomes 4294967295 even where unsigned long has 64 bits.
        m.devId = static_cast<uint32_t>(dev);
        layout.monitors.append(m);
    }
    return kLayoutOk;
}

void WriteLayout(const WallLayout& layout, TiXmlDocument& doc)
{
    store::StartDocument(doc);
    auto* wall = new TiXmlElement("TVWALL");
    store::SetSigned(wall, "WIDTH", layout.size.width());
    store::SetSigned(wall, "HEIGHT", layout.size.height());
    int index = 0;
    for (const MonitorEntry& m : layout.monitors) {
        auto* e = new TiXmlElement("MONITOR");
        store::SetSigned(e, "INDEX", index++);
        store::SetSigned(e, "LEFT", m.rect.left());
        store::SetSigned(e, "TOP", m.rect.top());
        store::SetSigned(e, "WIDTH", m.rect.width());
        store::SetSigned(e, "HEIGHT", m.rect.height());
        store::SetSigned(e, "SCRN", m.screens);
        store::SetUnsigned(e, "DEVID", static_cast<uint32_t>(m.devId));
        // The parent element takes ownership here, and the document takes the wall's below, so
        // neither is deleted by hand.
        wall->LinkEndChild(e);
    }
    doc.LinkEndChild(wall);
}

}  // namespace tvwall
