/*
 * Copies the client settings from CONFIG_INFO into the flat SETTINGS_FORM and back. FormFromConfig
 * holds several numbers within their limits and unpacks the check bits; ApplyForm packs the bits
 * again, writes the values and reports which groups differed from the stored ones. Addresses pass
 * through the form as one server:port text, which AddressText joins and SplitAddress takes apart.
 */
#include "app/system/SettingsForm.h"

#include <algorithm>

namespace sys {
namespace {

// Stores an address text that differs from the server and port; true when it did.
bool TakeAddress(const QString& text, QString* server, int* port)
{
    // FormFromConfig builds its text with the same AddressText, so an address left alone compares
    // equal and is not reported.
    if (text == AddressText(*server, *port))
        return false;
    SplitAddress(text, server, port);
    return true;
}

}  // namespace

SETTINGS_FORM FormFromConfig(const CONFIG_INFO& c)
{
    SETTINGS_FORM f;
    f.language = c.strLanguage;
    f.autoStart = c.bAutoStart;
    f.autoLogin = c.bAutoLogin;
    f.recordPlan = c.bStartRecordPlan;
    f.recoverPreview = c.bRecoverPreview;
    f.arspAddress = AddressText(c.ddns.strServer, c.ddns.nPort);
    f.p2pAddress = AddressText(c.p2p.strServer, c.p2p.nPort);
    f.p2pKey = c.p2p.strPassword;
    f.alarmSound = c.alarm.bSound;
    f.soundFile = c.alarm.strSoundFile;
    f.popDialog = c.alarm.bPopDialog;
    f.windowCount = std::clamp(c.alarm.nWindowsCount, kWndCountMin, kWndCountMax);
    f.popEmap = c.alarm.bPopEmap;
    f.acceptAll = c.alarm.bAcceptAll;
    f.checkTime = (c.timeCheck.nCheckBits & kCheckOnBit) != 0;
    // Day 0 sits at bit 1, so its mask is 2; day 2 has mask 8.
    for (int day = 0; day < kWeekdayCount; ++day)
        f.weekdays[day] = (c.timeCheck.nCheckBits & (1 << (day + 1))) != 0;
    f.checkAt = c.timeCheck.checkTime;
    const STORAGE_CONFIG& s = c.storage;
    f.jpeg = s.nCaptureFormat == 0;
    f.avi = s.nRecordType == 1;
    f.picturePath = s.strPicturePath;
    f.manualPath = s.strManualRecordPath;
    f.remotePath = s.strRemoteRecordPath;
    f.backupPath = s.strBackupRecordPath;
    // The division drops any part below a whole GiB before the limits apply.
    f.minSpaceGiB = std::clamp(s.nMinFreeSpaceMiB / kMiBPerGiB, kMinSpaceMinGiB, kMinSpaceMaxGiB);
    f.manualPack = std::clamp(s.nManualPackMinutes, kHandPackMin, kHandPackMax);
    f.overwrite = s.bOverwrite;
    f.timedPack = std::clamp(s.nTimedPackMinutes, kTimePackMin, kTimePackMax);
    f.timedOverwrite = s.bTimedOverwrite;
    f.alarmLogDays = std::clamp(c.logKeep.nAlarmLogDays, kLogDaysMin, kLogDaysMax);
    f.systemLogDays = std::clamp(c.logKeep.nSystemLogDays, kLogDaysMin, kLogDaysMax);
    return f;
}

SETTINGS_CHANGES ApplyForm(const SETTINGS_FORM& f, CONFIG_INFO& c)
{
    SETTINGS_CHANGES changes;
    STORAGE_CONFIG& s = c.storage;
    const int captureFormat = f.jpeg ? 0 : 1;
    const int recordType = f.avi ? 1 : 0;
    const int minSpaceMiB = f.minSpaceGiB * kMiBPerGiB;
    // Compared before the assignments below, which would make both sides equal. The picture,
    // manual and remote paths do not count here.
    changes.backup = f.backupPath != s.strBackupRecordPath || minSpaceMiB != s.nMinFreeSpaceMiB ||
                     f.timedPack != s.nTimedPackMinutes || f.timedOverwrite != s.bTimedOverwrite ||
                     captureFormat != s.nCaptureFormat || recordType != s.nRecordType;

    changes.arsp = TakeAddress(f.arspAddress, &c.ddns.strServer, &c.ddns.nPort);
    changes.p2p = TakeAddress(f.p2pAddress, &c.p2p.strServer, &c.p2p.nPort);
    // A new key alone sets p2p; an equal key leaves what TakeAddress found.
    if (f.p2pKey != c.p2p.strPassword) {
        changes.p2p = true;
        c.p2p.strPassword = f.p2pKey;
    }

    c.strLanguage = f.language;
    c.bAutoStart = f.autoStart;
    c.bAutoLogin = f.autoLogin;
    c.bStartRecordPlan = f.recordPlan;
    c.bRecoverPreview = f.recoverPreview;
    c.alarm.bSound = f.alarmSound;
    c.alarm.strSoundFile = f.soundFile;
    c.alarm.bPopDialog = f.popDialog;
    c.alarm.nWindowsCount = f.windowCount;
    c.alarm.bAcceptAll = f.acceptAll;
    c.alarm.bPopEmap = f.popEmap;

    // Only the bits this form owns are cleared; the others in nCheckBits survive. Days 0 and 2
    // then add 2 + 8 = 10.
    int bits = c.timeCheck.nCheckBits & ~(kCheckOnBit | kWeekdayBits);
    if (f.checkTime)
        bits |= kCheckOnBit;
    for (int day = 0; day < kWeekdayCount; ++day) {
        if (f.weekdays[day])
            bits |= 1 << (day + 1);
    }
    c.timeCheck.nCheckBits = bits;
    // An invalid time leaves the stored one in place.
    if (f.checkAt.isValid())
        c.timeCheck.checkTime = f.checkAt;

    s.nCaptureFormat = captureFormat;
    s.nRecordType = recordType;
    s.strPicturePath = f.picturePath;
    s.strManualRecordPath = f.manualPath;
    s.strRemoteRecordPath = f.remotePath;
    s.strBackupRecordPath = f.backupPath;
    s.nMinFreeSpaceMiB = minSpaceMiB;
    s.nManualPackMinutes = f.manualPack;
    s.bOverwrite = f.overwrite;
    s.nTimedPackMinutes = f.timedPack;
    s.bTimedOverwrite = f.timedOverwrite;
    c.logKeep.nAlarmLogDays = f.alarmLogDays;
    c.logKeep.nSystemLogDays = f.systemLogDays;
    return changes;
}

QString AddressText(const QString& server, int port)
{
    return QStringLiteral("%1:%2").arg(server).arg(port);
}

void SplitAddress(const QString& text, QString* host, int* port)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    // Without a colon, or with one at the start, both parts are reset: host and :80 each give an
    // empty host and port 0.
    if (colon <= 0) {
        host->clear();
        *port = 0;
        return;
    }
    *host = text.left(colon);
    bool number = false;
    // Everything after the first colon must be one decimal number. host:80 gives 80, while
    // host:abc and host:80:90 keep the host and give port 0.
    const int value = text.mid(colon + 1).toInt(&number, 10);
    *port = number ? value : 0;
}

}  // namespace sys
