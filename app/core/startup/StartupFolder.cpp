/*
 * Cuts the program folder out of the start argument, keeping "/" for a program in the root and
 * asking /proc/self/exe when there is no slash.
 */
#include "app/core/startup/StartupFolder.h"

#include <QFileInfo>

namespace core {

QString ProgramFolderFromArgument(const QString& argument0)
{
    const qsizetype slash = argument0.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        return argument0.left(slash);
    if (slash == 0)
        return QStringLiteral("/");
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

}  // namespace core
