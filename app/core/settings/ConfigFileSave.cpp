/*
 * Writes the settings record to the global INI file and then to the per-user one, through a
 * separate QSettings object for each. Each writer runs two preparation calls, sets its keys,
 * forces the data to disk and turns the QSettings status into its result. The public function
 * decides which files are to be written and joins the results; a file skipped because its folder
 * is absent does not count as a failure.
 */
#include "app/core/settings/ConfigFiles.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/core/util/PasswordCodec.h"

#include <QDir>
#include <QSettings>

namespace settings {
namespace {

// A password too long for the stored form is not written, so the file keeps its last good value
// instead of an empty one.
void WritePassword(QSettings& file, const char* key, const QString& plain)
{
    const QString stored = ProtectPassword(plain);
    if (!stored.isEmpty())
        WriteText(file, key, stored);
}

// LoadGlobal also reads bVideoGroup and bDisableCloud from this file, but they are not set here,
// so changing them in the record leaves the file as it was.
bool SaveGlobal(const QString& path, const CONFIG_INFO& c)
{
    QSettings file(path, QSettings::IniFormat);
    KeepUnreadableFile(file);
    ClearTornLock(file);
    WriteFlag(file, key::kAutoStart, c.bAutoStart);
    WriteFlag(file, key::kAutoLogin, c.bAutoLogin);
    WriteText(file, key::kLanguage, c.strLanguage);
    WriteNumber(file, key::kCaptureGlobal, c.storage.nCaptureFormat);
    WriteNumber(file, key::kRecordType, c.storage.nRecordType);
    WriteText(file, key::kDdnsServer, c.ddns.strServer);
    WriteText(file, key::kDdnsLoginName, c.ddns.strLoginName);
    WritePassword(file, key::kDdnsPassword, c.ddns.strPassword);
    WriteNumber(file, key::kDdnsPort, c.ddns.nPort);
    WriteText(file, key::kP2pServer, c.p2p.strServer);
    WriteText(file, key::kP2pLoginName, c.p2p.strLoginName);
    WritePassword(file, key::kP2pPassword, c.p2p.strPassword);
    WriteNumber(file, key::kP2pPort, c.p2p.nPort);
    // The constant goes out rather than c.p2p.nType, and LoadGlobal does not read this key back.
    WriteNumber(file, key::kP2pType, kP2pServiceType);
    // setValue only changes memory; sync writes the file, so the status read next covers that
    // write. Left to the destructor, the write would come after the result was already decided.
    file.sync();
    return file.status() == QSettings::NoError;
}

bool SaveUser(const QString& path, const CONFIG_INFO& c)
{
    QSettings file(path, QSettings::IniFormat);
    KeepUnreadableFile(file);
    ClearTornLock(file);
    WriteFlag(file, key::kStartRecordPlan, c.bStartRecordPlan);
    WriteFlag(file, key::kRecoverPreview, c.bRecoverPreview);
    WriteFlag(file, key::kAlarmSound, c.alarm.bSound);
    WriteText(file, key::kAlarmSoundFile, c.alarm.strSoundFile);
    WriteFlag(file, key::kAlarmPopDialog, c.alarm.bPopDialog);
    WriteNumber(file, key::kAlarmWindowsCount, c.alarm.nWindowsCount);
    WriteFlag(file, key::kAlarmAcceptAll, c.alarm.bAcceptAll);
    WriteFlag(file, key::kAlarmPopEmap, c.alarm.bPopEmap);
    // Stored as an unsigned decimal of the bit mask: on (bit 0), Monday (bit 1) and Friday (bit 5)
    // give 1 + 2 + 32 = 35.
    file.setValue(QLatin1String(key::kTimeCheckBits),
                  QString::number(static_cast<unsigned>(c.timeCheck.nCheckBits)));
    WriteTime(file, key::kTimeCheckTime, c.timeCheck.checkTime);
    const STORAGE_CONFIG& s = c.storage;
    WriteText(file, key::kPicturePath, s.strPicturePath);
    // SaveGlobal stores this same field under its own key; on load the per-user copy is read last
    // and wins.
    WriteNumber(file, key::kCaptureUser, s.nCaptureFormat);
    WriteText(file, key::kManualRecordPath, s.strManualRecordPath);
    WriteText(file, key::kRemoteRecordPath, s.strRemoteRecordPath);
    WriteText(file, key::kBackupRecordPath, s.strBackupRecordPath);
    WriteNumber(file, key::kMinFreeSpace, s.nMinFreeSpaceMiB);
    WriteNumber(file, key::kManualPackInterval, s.nManualPackMinutes);
    WriteFlag(file, key::kOverwrite, s.bOverwrite);
    WriteFlag(file, key::kTimedOverwrite, s.bTimedOverwrite);
    WriteNumber(file, key::kTimedPackInterval, s.nTimedPackMinutes);
    WriteNumber(file, key::kAlarmLogDays, c.logKeep.nAlarmLogDays);
    WriteNumber(file, key::kSystemLogDays, c.logKeep.nSystemLogDays);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace

bool SaveConfigFiles(const QString& userDir, const QString& programDir, const CONFIG_INFO& info)
{
    bool written = true;
    const QString globalPath = GlobalConfigPath(programDir);
    // The global file is complete on disk before the per-user file is touched.
    if (!globalPath.isEmpty())
        written = SaveGlobal(globalPath, info);
    // QSettings would create a missing folder; a user folder is made by the user pages only.
    if (!userDir.isEmpty() && QDir(userDir).exists())
        written = SaveUser(QDir(userDir).filePath(QLatin1String(kConfigFileName)), info) && written;
    // SaveUser stands to the left of the && above so that it runs even after the global write
    // failed; the other way round, a false value would skip it.
    return written;
}

}  // namespace settings
