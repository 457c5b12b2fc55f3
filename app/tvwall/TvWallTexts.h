#pragma once
// Translations and skin lookups the TV-wall widgets share.
#include <QString>

namespace tvwall {

// The translation of a language key ("TVWall.No Device", "Prompt", ...).
QString Tr(const char* key);
// The path of an icon of the icon settings.
QString IconPath(const char* name, const char* group);

}  // namespace tvwall
