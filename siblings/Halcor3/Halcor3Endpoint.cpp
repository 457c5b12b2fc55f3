#include "Halcor3Endpoint.h"

#include "platform/LocalPeer.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace halcor {

namespace {

constexpr const char kEndpointPrefix[] = "Halcor3-";
// Hex digits of the program folder's digest in the name: one name per installation, short
// enough for a socket path.
constexpr int kNameDigits = 16;

}  // namespace

QString EndpointPath(const QString& programFolder)
{
    const QString folder = platform::PrivateRuntimeFolder();
    if (folder.isEmpty())
        return QString();
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash((canonical.isEmpty() ? programFolder : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(kNameDigits);
    return folder + QLatin1Char('/') + QLatin1String(kEndpointPrefix) + QString::fromLatin1(digest);
}

}  // namespace halcor
