#pragma once
// The TV-wall section's mode: 0 TV-wall configuration, 1 tour configuration.
#include <QMetaType>

enum EDITMODE : int { EDITMODE_TVWALL = 0, EDITMODE_TOUR = 1 };
Q_DECLARE_METATYPE(EDITMODE)
