/*
 * Fills a settings record from two INI files, the global one first and the per-user one second.
 * Global texts, server and port pairs and passwords replace what the record holds only when the
 * file supplies them, so the caller's record provides their fallbacks; flags and plain numbers are
 * taken regardless. Per-user values are assigned without such a test, and a last pass then puts
 * defaults where folder paths, the free-space limit or the log days came out empty or zero.
 */
#include "app/core/settings/ConfigFiles.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/core/util/PasswordCodec.h"

#include <QDir>
#include <QSettings>

namespace settings {
namespace {

void ReadPasswordIfSet(const QSettings& file, const char* key, QString* target)
{
    const QString stored = ReadText(file, key);
    // Decoding goes into a local first, so whatever a failed decode leaves there never reaches the
    // record.
    QString plain;
    // A protected value that does not decode keeps the current password rather than a wrong one.
    if (!stored.isEmpty() && ReadProtectedPassword(stored, &plain))
        *target = plain;
}

void ReadTextIfSet(const QSettings& file, const char* key, QString* target)
{
    const QString text = ReadText(file, key);
    if (!text.isEmpty())
        *target = text;
}

// The port belongs to the server: it is read only when the file names a server.
void ReadServer(const QSettings& file, const char* serverKey, const char* portKey, QString* server,
                int* port)
{
    const QString text = ReadText(file, serverKey);
    // Returning before either assignment keeps server and port a matching pair: a file that holds
    // only port 9000 changes neither.
    if (text.isEmpty())
        return;
    *server = text;
    *port = ReadNumber(file, portKey);
}

void LoadGlobal(const QString& path, CONFIG_INFO* c)
{
    const QSettings file(path, QSettings::IniFormat);
    c->bAutoStart = ReadFlag(file, key::kAutoStart);
    c->bAutoLogin = ReadFlag(file, key::kAutoLogin);
    c->bVideoGroup = ReadFlag(file, key::kVideoGroup);
    // LoadUser reads its own capture-format key into this same field, so the global value lasts
    // only when the per-user part is skipped.
    c->storage.nCaptureFormat = ReadNumber(file, key::kCaptureGlobal);
    c->storage.nRecordType = ReadNumber(file, key::kRecordType);
    ReadTextIfSet(file, key::kLanguage, &c->strLanguage);
    c->bDisableCloud = ReadFlag(file, key::kDisableCloud);
    ReadServer(file, key::kDdnsServer, key::kDdnsPort, &c->ddns.strServer, &c->ddns.nPort);
    ReadTextIfSet(file, key::kDdnsLoginName, &c->ddns.strLoginName);
    ReadPasswordIfSet(file, key::kDdnsPassword, &c->ddns.strPassword);
    ReadServer(file, key::kP2pServer, key::kP2pPort, &c->p2p.strServer, &c->p2p.nPort);
    ReadTextIfSet(file, key::kP2pLoginName, &c->p2p.strLoginName);
    ReadPasswordIfSet(file, key::kP2pPassword, &c->p2p.strPassword);
}

void LoadUser(const QString& path, CONFIG_INFO* c)
{
    const QSettings file(path, QSettings::IniFormat);
    c->bStartRecordPlan = ReadFlag(file, key::kStartRecordPlan);
    c->bRecoverPreview = ReadFlag(file, key::kRecoverPreview);
    c->alarm.bSound = ReadFlag(file, key::kAlarmSound);
    c->alarm.strSoundFile = ReadText(file, key::kAlarmSoundFile);
    c->alarm.bPopDialog = ReadFlag(file, key::kAlarmPopDialog);
    c->alarm.nWindowsCount = ReadNumber(file, key::kAlarmWindowsCount);
    c->alarm.bAcceptAll = ReadFlag(file, key::kAlarmAcceptAll);
    c->alarm.bPopEmap = ReadFlag(file, key::kAlarmPopEmap);
    c->timeCheck.nCheckBits = ReadNumber(file, key::kTimeCheckBits);
    c->timeCheck.checkTime = ReadTime(file, key::kTimeCheckTime);
    STORAGE_CONFIG& s = c->storage;
    s.strPicturePath = ReadText(file, key::kPicturePath);
    s.nCaptureFormat = ReadNumber(file, key::kCaptureUser);
    s.strManualRecordPath = ReadText(file, key::kManualRecordPath);
    s.strRemoteRecordPath = ReadText(file, key::kRemoteRecordPath);
    s.strBackupRecordPath = ReadText(file, key::kBackupRecordPath);
    s.nMinFreeSpaceMiB = ReadNumber(file, key::kMinFreeSpace);
    s.nManualPackMinutes = ReadNumber(file, key::kManualPackInterval);
    s.bOverwrite = ReadFlag(file, key::kOverwrite);
    s.bTimedOverwrite = ReadFlag(file, key::kTimedOverwrite);
    s.nTimedPackMinutes = ReadNumber(file, key::kTimedPackInterval);
    c->logKeep.nAlarmLogDays = ReadNumber(file, key::kAlarmLogDays);
    c->logKeep.nSystemLogDays = ReadNumber(file, key::kSystemLogDays);
}

// No separator is inserted between the two parts, so userDir and the folder constant must supply
// it between them.
void DefaultPath(QString* path, const QString& userDir, const char* folder)
{
    if (path->isEmpty())
        *path = userDir + QLatin1String(folder);
}

// Has to follow LoadUser, whose plain assignments overwrite the defaults the record was
// constructed with. Only an exact zero counts as unset; a negative limit or day count passes
// through.
void Correct(const QString& userDir, CONFIG_INFO* c)
{
    STORAGE_CONFIG& s = c->storage;
    DefaultPath(&s.strPicturePath, userDir, kPictureFolder);
    DefaultPath(&s.strManualRecordPath, userDir, kManualRecordFolder);
    DefaultPath(&s.strRemoteRecordPath, userDir, kDeviceRecordFolder);
    DefaultPath(&s.strBackupRecordPath, userDir, kBackupRecordFolder);
    if (s.nMinFreeSpaceMiB == 0)
        s.nMinFreeSpaceMiB = kDefaultMinFreeSpaceMiB;
    if (c->logKeep.nAlarmLogDays == 0)
        c->logKeep.nAlarmLogDays = kDefaultLogKeepDays;
    if (c->logKeep.nSystemLogDays == 0)
        c->logKeep.nSystemLogDays = kDefaultLogKeepDays;
}

}  // namespace

QString GlobalConfigPath(const QString& programDir)
{
    QDir dir(programDir);
    // QDir takes an empty path as the working directory, so the empty test keeps that directory
    // from being used as the program folder. cd fails when the target does not exist and resolves
    // the "..", so /opt/app/bin gives /opt/app/User/Config.ini.
    if (programDir.isEmpty() || !dir.cd(QLatin1String(kUserFolderFromProgram)))
        return QString();
    return dir.filePath(QLatin1String(kConfigFileName));
}

void LoadConfigFiles(const QString& userDir, const QString& programDir, CONFIG_INFO* info)
{
    const QString globalPath = GlobalConfigPath(programDir);
    if (!globalPath.isEmpty())
        LoadGlobal(globalPath, info);
    // This return skips Correct as well, so the folder paths stay as the caller's record had them.
    if (userDir.isEmpty())
        return;
    // QSettings treats a missing file as one without keys, not as an error, so loading still goes
    // on to Correct.
    LoadUser(QDir(userDir).filePath(QLatin1String(kConfigFileName)), info);
    Correct(userDir, info);
}

}  // namespace settings
