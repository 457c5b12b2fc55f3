#pragma once
// For demonstrations and tests: a saved live-view layout that shows a channel of each of the
// account's devices right after login, with the account's layout restore switched on.
#include "app/seed/RunTreeSeed.h"

#include <QList>

namespace seed {

// The smallest square grid (1, 4, 9 ... 64 windows) that holds window `highest`.
int GridFor(int highest);

// Writes "<runTree>/User/<user>/preview.xml" with channel 0 of the account's devices, in id order,
// in `windows` (0, 1, 2 ... when empty) as far as both reach, and sets Basic/RecoverPreview in the
// account's Config.ini. Windows outside 0-63 are refused. With `namePrefix`, only the devices whose
// names start with it are shown.
SeedResult SeedPreview(const QString& runTree, const QString& user, const QList<int>& windows,
                       const QString& namePrefix = QString());

}  // namespace seed
