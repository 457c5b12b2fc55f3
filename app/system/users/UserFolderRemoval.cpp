/*
 * Decides whether a deleted user's folder may go, and removes a folder tree from the deepest
 * entries up. DeleteDirectory checks neither name nor location, so MayRemoveUserFolder has to be
 * asked first. The walk reports no single failure; the result comes from one look at the disk at
 * the end.
 */
#include "app/system/users/UserFolderRemoval.h"

#include "app/core/users/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace users {
namespace {

constexpr QFile::Permissions kOwnerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

void RemoveContents(const QString& folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        // Tested before isDir(), which follows links: a link to a directory would otherwise be
        // entered and its target emptied.
        if (entry.isSymLink()) {
            QFile::remove(path);
        } else if (entry.isDir()) {
            QFile::setPermissions(path, kOwnerAll);
            RemoveContents(path);
            QDir().rmdir(path);
        } else {
            QFile::setPermissions(path, QFile::WriteOwner);
            QFile::remove(path);
        }
    }
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one; isSymLink() still counts that link
    // as present.
    return info.exists() || info.isSymLink();
}

}  // namespace

bool MayRemoveUserFolder(const QString& userRoot, const QString& cardName, const QString& listName,
                         const QString& loggedInUser)
{
    const QString folder = core::BuildUserFolder(userRoot, cardName);
    if (folder.isEmpty() || cardName != listName || cardName.toLower() == loggedInUser.toLower())
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink())
        return false;
    return !info.exists() || core::IsDirectUserFolder(userRoot, folder);
}

bool DeleteDirectory(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    QFile::setPermissions(folder, kOwnerAll);
    RemoveContents(folder);
    QDir().rmdir(folder);
    return !Exists(folder);
}

}  // namespace users
