#pragma once
// The settings record that mirrors most keys of the global and the per-user Config.ini. Texts
// are held in the clear in memory (passwords included: they are handed to the services); the
// files keep passwords protected.
#include <QString>
#include <QTime>

// The dynamic-DNS service.
struct DDNS_CONFIG {
    DDNS_CONFIG();
    QString strServer;
    int nPort;
    QString strLoginName;
    QString strPassword;
};

// The peer-to-peer relay service, handed to every adapter's P2P initialisation.
struct P2P_CONFIG {
    P2P_CONFIG();
    QString strServer;
    int nPort;
    QString strLoginName;
    QString strPassword;
    int nType;
};

struct ALARM_CONFIG {
    ALARM_CONFIG();
    bool bSound;
    QString strSoundFile;
    bool bPopDialog;
    bool bPopEmap;
    int nWindowsCount;
    bool bAcceptAll;
};

// Daily device time synchronisation: bit 0 on, bit d (1 Monday .. 7 Sunday) on that weekday.
struct TIME_CHECK_CONFIG {
    TIME_CHECK_CONFIG();
    int nCheckBits;
    QTime checkTime;
};

// Storage folders and limits; also a value type of its own (callers fill one through
// CSettingsRecord::GetStorageConfig).
struct STORAGE_CONFIG {
    STORAGE_CONFIG();
    QString strPicturePath;
    QString strManualRecordPath;
    QString strRemoteRecordPath;
    QString strBackupRecordPath;
    int nMinFreeSpaceMiB;
    int nManualPackMinutes;
    int nCaptureFormat;  // 0 JPEG, other BMP
    int nRecordType;     // 0 raw H.264, other AVI
    bool bOverwrite;
    int nTimedPackMinutes;
    bool bTimedOverwrite;
};

struct LOG_KEEP_CONFIG {
    LOG_KEEP_CONFIG();
    int nAlarmLogDays;
    int nSystemLogDays;
};

struct CONFIG_INFO {
    CONFIG_INFO();
    // Language back to "English" and the six flags cleared.
    void InitBasic();

    QString strLanguage;
    bool bAutoStart;
    bool bAutoLogin;
    bool bStartRecordPlan;
    bool bRecoverPreview;
    bool bVideoGroup;
    bool bDisableCloud;

    DDNS_CONFIG ddns;
    P2P_CONFIG p2p;
    ALARM_CONFIG alarm;
    TIME_CHECK_CONFIG timeCheck;
    STORAGE_CONFIG storage;
    LOG_KEEP_CONFIG logKeep;
};
