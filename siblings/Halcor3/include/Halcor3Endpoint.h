#pragma once
// Where a backup program listens: a local socket in its user's private folder, named after the
// program folder it runs from. So each user's client reaches a backup program of its own, and only
// the user who started one can command it. The client and the backup program compute the same
// path from the same folder.
#include <QString>

namespace halcor {

// The endpoint of the backup program of `programFolder` for the running user; empty when the user
// has no private folder.
QString EndpointPath(const QString& programFolder);

}  // namespace halcor
