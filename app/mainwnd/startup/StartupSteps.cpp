/*
 * Turns a folder given by the caller into the style sheet texts and the settings path used at
 * start-up; nothing is cached.
 */
#include "app/mainwnd/startup/StartupSteps.h"

#include <QDir>
#include <QFile>

namespace mainwnd {

QString ReadStyleSheet(const QString& applicationFolder)
{
    QFile file(QDir(applicationFolder).absoluteFilePath(QStringLiteral("../Resources/Style.conf")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString LoginStyleSheet(const QString& applicationFolder)
{
    return QStringLiteral("QDialog#LoginDialog{background-image:url(%1/../Resources/loginDlg_back.png);}")
        .arg(applicationFolder);
}

QString GlobalSettingsPath(const QString& programFolder)
{
    // Both markers are filled in one pass, so a "%2" inside the folder name stays as it is.
    return QStringLiteral("%1%2").arg(programFolder, QStringLiteral("/../User/Config.ini"));
}

}  // namespace mainwnd
