/*
 * Guards the step from a user name to a folder twice: by the characters of the name before a path
 * is built, and by the resolved path of a folder that exists.
 */
#include "app/core/users/UserFolder.h"

#include <QDir>
#include <QFileInfo>

namespace core {

bool IsUserFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kRefused.contains(c))
            return false;
    }
    return true;
}

QString BuildUserFolder(const QString& userRoot, const QString& name)
{
    if (userRoot.isEmpty() || !IsUserFolderName(name))
        return QString();
    return userRoot + QLatin1Char('/') + name;
}

bool IsDirectUserFolder(const QString& userRoot, const QString& folder)
{
    const QString root = QFileInfo(userRoot).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty())
        return false;
    // The parent of "/" is "/" again, so without the second test that root would pass as its own
    // child.
    return QFileInfo(canonical).absolutePath() == root && canonical != root;
}

}  // namespace core
