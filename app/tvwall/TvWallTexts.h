#pragma once
// Translations and skin lookups the TV-wall widgets share.
#include <QIcon>
#include <QString>

namespace tvwall {

// The translation of a language key ("TVWall.No Device", "Prompt", ...).
QString Tr(const char* key);
// The icon of the icon settings; none when its file is missing (a missing file would be looked
// for again at every paint).
QIcon SkinIcon(const char* name, const char* group);

}  // namespace tvwall
