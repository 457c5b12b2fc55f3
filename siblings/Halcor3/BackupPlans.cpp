/*
 * Loads a user's backup channels and weekly backup periods from two XML files and reports whether
 * both could be read. If HALCOR3_TRACE names a file, a text listing of what was loaded is appended
 * to it.
 */
#include "BackupPlans.h"

#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"

#include <QFile>

namespace {

constexpr int kWeekDays = 7;

void AppendTrace(CXmlBackUpManager& backup, CXmlBackupPeriodTimeManager& periods)
{
    const QString path = qEnvironmentVariable("HALCOR3_TRACE");
    if (path.isEmpty())
        return;
    // Written even when nothing was loaded, so each traced load leaves at least this line.
    QByteArray text = "read\n";
    for (CXmlBackupChannel* c = backup.FirstChannel(); c != nullptr; c = backup.NextChannel())
        text += QStringLiteral("channel %1:%2:%3\n").arg(c->DevID).arg(c->ChannelNo).arg(c->channeltype).toUtf8();
    for (int day = 0; day < kWeekDays; ++day) {
        CXmlBackupWeek* week = periods.FindWeek(day);
        // A day without an entry gives a null week and so no periods.
        for (CXmlBackupPeriod* p = week != nullptr ? week->FirstPeriod() : nullptr; p != nullptr; p = week->NextPeriod())
            text += QStringLiteral("period %1 %2-%3\n").arg(day).arg(p->StartTime).arg(p->EndTime).toUtf8();
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(text);
}

}  // namespace

namespace halcor {

// Rejects empty names, a leading dot (hence "." and ".."), both slashes and embedded NULs; "a.b"
// passes.
bool IsPlainUserName(const QString& user)
{
    return !user.isEmpty() && !user.startsWith(QLatin1Char('.')) && !user.contains(QLatin1Char('/')) &&
           !user.contains(QLatin1Char('\\')) && !user.contains(QChar(0));
}

// Both files are tried even if the first fails, so the trace covers both. The managers are local,
// and their contents are gone on return.
bool LoadBackupPlans(const QString& userFolder)
{
    CXmlBackUpManager backup;
    CXmlBackupPeriodTimeManager periods;
    const bool backupLoaded = backup.LoadFile((userFolder + QStringLiteral("/backup.xml")).toUtf8().constData()) == 0;
    const bool periodsLoaded =
        periods.LoadFile((userFolder + QStringLiteral("/backupPeriod.xml")).toUtf8().constData()) == 0;
    AppendTrace(backup, periods);
    return backupLoaded && periodsLoaded;
}

}  // namespace halcor
