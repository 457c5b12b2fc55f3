#pragma once
// An account that takes every device alarm as a notice, as a site whose devices' inputs are not
// set up for alarm linkage wants: "Alarm/AcceptAll" on in the account's Config.ini.
#include "app/seed/RunTreeSeed.h"

#include <QString>

namespace seed {

SeedResult SeedAcceptAlarms(const QString& runTree, const QString& user);

}  // namespace seed
