#pragma once
// Removal of a deleted user's folder, confined to the users' root.
#include <QString>

namespace users {

// Whether the folder of `cardName` may be removed: the name passes the user-folder rule, equals
// the user-list entry's name, is not the logged-in user's (any case), and the folder, when it
// exists, is no link and resolves to a direct child of the users' root.
bool MayRemoveUserFolder(const QString& userRoot, const QString& cardName, const QString& listName,
                         const QString& loggedInUser);

// Removes `folder` with everything in it, hidden and read-only entries included. Links are
// unlinked, never followed or made writable. A failure does not stop the walk. True when the
// folder is gone afterwards (also when it never existed).
bool DeleteDirectory(const QString& folder);

}  // namespace users
