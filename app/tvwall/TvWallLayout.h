#pragma once
// TVWall.xml as plain data: the wall frame's size and its monitors with the decoders bound to
// them. Reading follows the file's historic rules (numbers by atol, a missing attribute stops the
// walk); the wall view applies what was read.
#include <QList>
#include <QRect>
#include <QSize>

class TiXmlDocument;

namespace tvwall {

struct MonitorEntry {
    QRect rect;
    unsigned long devId = 0;
    int screens = 1;  // written, never read back
};

struct WallLayout {
    bool hasSize = false;  // false: the file named no wall size, nothing may change
    QSize size;
    QList<MonitorEntry> monitors;  // the monitors read before the walk ended
};

// Reads the document: kLayoutOk, kLayoutNoWall or kLayoutMissingAttribute. A monitor whose
// right or bottom edge falls outside the int range is passed over.
int ReadLayout(const TiXmlDocument& doc, WallLayout& layout);
// Fills a new document: declaration, TVWALL with the size, one MONITOR per monitor in order.
void WriteLayout(const WallLayout& layout, TiXmlDocument& doc);

}  // namespace tvwall
