#include "BackupPlans.h"

#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"

namespace halcor {

bool IsPlainUserName(const QString& user)
{
    return !user.isEmpty() && !user.startsWith(QLatin1Char('.')) && !user.contains(QLatin1Char('/')) &&
           !user.contains(QLatin1Char('\\')) && !user.contains(QChar(0));
}

bool LoadBackupPlans(const QString& userFolder)
{
    CXmlBackUpManager backup;
    CXmlBackupPeriodTimeManager periods;
    const bool backupLoaded = backup.LoadFile((userFolder + QStringLiteral("/backup.xml")).toUtf8().constData()) == 0;
    const bool periodsLoaded =
        periods.LoadFile((userFolder + QStringLiteral("/backupPeriod.xml")).toUtf8().constData()) == 0;
    return backupLoaded && periodsLoaded;
}

}  // namespace halcor
