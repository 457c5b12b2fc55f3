#pragma once
// The one way from a user name to a folder: every user folder is a direct child of the users'
// root ("<program>/../User"), and a name that could lead anywhere else names no folder.
#include <QString>

namespace core {

// Whether `name` may name a user folder: not empty, not "." or "..", no "..", no path or
// wildcard characters (/ \ : * ? " < > |) and no control characters.
bool IsUserFolderName(const QString& name);

// "<userRoot>/<name>" for a name that passes; empty otherwise.
QString BuildUserFolder(const QString& userRoot, const QString& name);

// Whether `folder` resolves, with links followed, to a direct child of `userRoot` resolved the
// same way. Both must exist.
bool IsDirectUserFolder(const QString& userRoot, const QString& folder);

}  // namespace core
