#pragma once
// The user's recording plans as Halcor3 reads them from the user's folder.
#include <QString>

namespace halcor {

// True when `user` names a folder directly below the user root: the name is used as one path
// component, so separators and dot names are refused.
bool IsPlainUserName(const QString& user);

// Reads backup.xml and backupPeriod.xml of `userFolder` through the program's stores; true when
// both loaded. When the environment's HALCOR3_TRACE names a file, what was read is appended to it:
// a line "read", then "channel dev:channel:type" per camera and "period week start-end" per period.
bool LoadBackupPlans(const QString& userFolder);

}  // namespace halcor
