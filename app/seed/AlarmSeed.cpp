/*
 * Switches on one flag in an existing account's Config.ini and reports success or the reason for
 * failure; other settings in the file are kept.
 */
#include "app/seed/AlarmSeed.h"

#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace seed {

SeedResult SeedAcceptAlarms(const QString& runTree, const QString& user)
{
    const QString folder = QDir(runTree).absoluteFilePath(QStringLiteral("User/") + user);
    if (!QFile::exists(folder + QStringLiteral("/userinfo.xml")))
        return {false, QStringLiteral("there is no account %1").arg(user)};
    QSettings config(folder + QStringLiteral("/Config.ini"), QSettings::IniFormat);
    settings::WriteFlag(config, settings::key::kAlarmAcceptAll, true);
    // Writes the change out now, so that the status read next covers the write to disk.
    config.sync();
    if (config.status() != QSettings::NoError)
        return {false, QStringLiteral("cannot write %1/Config.ini").arg(folder)};
    return {true, QString()};
}

}  // namespace seed
