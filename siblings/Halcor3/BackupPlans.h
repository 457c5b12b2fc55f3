#pragma once
// The user's recording plans as Halcor3 reads them from the user's folder.
#include <QString>

namespace halcor {

// True when `user` names a folder directly below the user root: the name is used as one path
// component, so separators and dot names are refused.
bool IsPlainUserName(const QString& user);

// Reads backup.xml and backupPeriod.xml of `userFolder` through the program's stores; true when
// both loaded.
bool LoadBackupPlans(const QString& userFolder);

}  // namespace halcor
