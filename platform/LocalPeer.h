#pragma once
// Local sockets that only their user may reach: a folder of the user's own to put them in, a
// listen that takes over a socket file a crash left behind, and the peer's user of a connection.
#include <QString>
#include <QtGlobal>

class QLocalServer;

namespace platform {

// The running user's private folder for sockets: $XDG_RUNTIME_DIR when it is a folder of this
// user that nobody else may enter, else "<temp>/tavren3-<uid>" made or found the same way. Empty
// when neither is usable (a name someone else holds is never used).
QString PrivateRuntimeFolder();

// Listens on `path` with owner-only access. A socket file nobody answers on (a crash left it) is
// removed first; one a live program answers on is left to it (false).
bool ListenPrivately(QLocalServer& server, const QString& path);

// Whether the peer of a connected local socket runs as the same user as this process.
bool PeerIsSameUser(qintptr socketDescriptor);

}  // namespace platform
