/*
 * Resolves folders through QDir, which checks that they exist, while file paths are joined as
 * plain text.
 */
#include "Mosaro/SkinFolders.h"

#include <QDir>

namespace mosaro {

QString EnterFolder(const QString& programFolder, const QString& relative)
{
    QDir dir(programFolder);
    return dir.cd(relative) ? dir.absolutePath() : QString();
}

QString InFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

}  // namespace mosaro
