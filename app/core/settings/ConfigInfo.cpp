/*
 * Gives a settings record its starting values, which loading then overlays with what the files
 * hold. The nested records set theirs in their own constructors, which run before the CONFIG_INFO
 * body calls InitBasic for the top-level fields.
 */
#include "app/core/settings/ConfigInfo.h"

#include "app/core/settings/SettingsConstants.h"

DDNS_CONFIG::DDNS_CONFIG()
    : strServer(QString::fromLatin1(settings::kDefaultDdnsServer)),
      nPort(settings::kDefaultDdnsPort),
      strLoginName(QString::fromLatin1(settings::kDefaultDdnsLoginName))
{
}

P2P_CONFIG::P2P_CONFIG()
    : strServer(QString::fromLatin1(settings::kDefaultP2pServer)),
      nPort(settings::kDefaultP2pPort),
      nType(settings::kP2pServiceType)
{
}

ALARM_CONFIG::ALARM_CONFIG()
    : bSound(false), bPopDialog(false), bPopEmap(false), nWindowsCount(0), bAcceptAll(false)
{
}

TIME_CHECK_CONFIG::TIME_CHECK_CONFIG() : nCheckBits(0), checkTime(0, 0, 0) {}

STORAGE_CONFIG::STORAGE_CONFIG()
    : nMinFreeSpaceMiB(settings::kDefaultMinFreeSpaceMiB),
      nManualPackMinutes(0),
      nCaptureFormat(0),
      nRecordType(0),
      bOverwrite(false),
      nTimedPackMinutes(settings::kDefaultTimePackMinutes),
      bTimedOverwrite(false)
{
}

// Zero stands for not set: loading with a user folder turns it into kDefaultLogKeepDays.
LOG_KEEP_CONFIG::LOG_KEEP_CONFIG() : nAlarmLogDays(0), nSystemLogDays(0) {}

CONFIG_INFO::CONFIG_INFO()
{
    InitBasic();
}

// Leaves the nested records alone, so calling it on a loaded record keeps the server, alarm and
// storage values.
void CONFIG_INFO::InitBasic()
{
    strLanguage = QString::fromLatin1(settings::kDefaultLanguage);
    bAutoStart = false;
    bAutoLogin = false;
    bStartRecordPlan = false;
    bRecoverPreview = false;
    bVideoGroup = false;
    bDisableCloud = false;
}
