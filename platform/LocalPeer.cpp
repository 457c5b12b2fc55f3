#include "platform/LocalPeer.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char kFallbackPrefix[] = "tavren3-";
// How long a live listener has to take the probe's connection.
constexpr int kProbeMs = 500;

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

QString PrivateRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QByteArray fallback =
        (QDir::tempPath() + QLatin1Char('/') + QLatin1String(kFallbackPrefix) + QString::number(::geteuid()))
            .toLocal8Bit();
    ::mkdir(fallback.constData(), 0700);
    return IsPrivateFolder(fallback) ? QString::fromLocal8Bit(fallback) : QString();
}

bool ListenPrivately(QLocalServer& server, const QString& path)
{
    // With an access option Qt binds beside the path and renames over it, which would take the
    // endpoint from a live listener: the file is judged first.
    if (QFile::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kProbeMs))
            return false;
        QLocalServer::removeServer(path);
    }
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(path);
}

bool PeerIsSameUser(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

}  // namespace platform
