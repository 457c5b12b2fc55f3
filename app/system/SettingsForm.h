#pragma once
// What the system settings page shows, as plain values: the settings record turned into widget
// values and back, with the change flags that decide the restart questions.
#include "app/core/settings/ConfigInfo.h"
#include "app/system/SystemConstants.h"

#include <QString>
#include <QTime>

namespace sys {

struct SETTINGS_FORM {
    QString language;
    bool autoStart = false;
    bool autoLogin = false;
    bool recordPlan = false;
    bool recoverPreview = false;
    QString arspAddress;  // "host:port"
    QString p2pAddress;   // "host:port"
    QString p2pKey;
    bool alarmSound = false;
    QString soundFile;
    bool popDialog = false;
    int windowCount = kWndCountMin;
    bool popEmap = false;
    bool acceptAll = false;
    bool checkTime = false;
    bool weekdays[kWeekdayCount] = {};  // Monday .. Sunday
    QTime checkAt;          // null: the shown time stays
    bool jpeg = true;
    bool avi = false;
    QString picturePath;
    QString manualPath;
    QString remotePath;
    QString backupPath;
    int minSpaceGiB = kMinSpaceMinGiB;
    int manualPack = kHandPackMin;
    bool overwrite = false;
    int timedPack = kTimePackInitial;
    bool timedOverwrite = false;
    int alarmLogDays = kLogDaysMin;
    int systemLogDays = kLogDaysMin;
};

// Which changes of the latest save need a restart of something.
struct SETTINGS_CHANGES {
    bool backup = false;  // a setting the backup program reads at its start
    bool arsp = false;    // the dynamic-DNS address
    bool p2p = false;     // the P2P address or key
};

// The record's values as the widgets show them, each clamped into its widget's range.
SETTINGS_FORM FormFromConfig(const CONFIG_INFO& config);

// Copies the form into the record and tells what changed. Bits 8-31 of the check word are kept.
SETTINGS_CHANGES ApplyForm(const SETTINGS_FORM& form, CONFIG_INFO& config);

// "host:port" of a server as the address fields show it.
QString AddressText(const QString& server, int port);

// Splits an address at its first colon: the host before it, the port after it as a decimal
// number (0 when it is not one). No colon, a leading colon or an empty text give "" and 0.
void SplitAddress(const QString& text, QString* host, int* port);

}  // namespace sys
