#pragma once
// Keys and initial values of the settings record and its two Config.ini files: the global file
// "<program>/../User/Config.ini" and the per-user file "<userdir>/Config.ini". The key names are
// the files' own, misspellings included; older files must keep reading.

namespace settings {

// File names and folders.
inline constexpr const char* kConfigFileName = "Config.ini";
inline constexpr const char* kUserFolderFromProgram = "../User";

// A live writer fills its lock file right after making it; an unfilled lock this old is a dead one's.
inline constexpr int kTornLockAgeMs = 1000;

// Initial values.
inline constexpr const char* kDefaultLanguage = "English";
// Our dynamic-DNS and P2P services run beside the client unless the settings name another host.
inline constexpr const char* kDefaultDdnsServer = "127.0.0.1";
inline constexpr int kDefaultDdnsPort = 15000;
inline constexpr const char* kDefaultDdnsLoginName = "admin";
inline constexpr const char* kDefaultP2pServer = "127.0.0.1";
inline constexpr int kDefaultP2pPort = 8000;
inline constexpr int kP2pServiceType = 3;
inline constexpr int kDefaultMinFreeSpaceMiB = 1;
inline constexpr int kDefaultTimePackMinutes = 15;

// Corrections applied after loading.
inline constexpr int kDefaultLogKeepDays = 10;
inline constexpr const char* kPictureFolder = "/Picture";
inline constexpr const char* kManualRecordFolder = "/ManualRecord";
inline constexpr const char* kDeviceRecordFolder = "/DeviceRecord";
inline constexpr const char* kBackupRecordFolder = "/BackRecord";

// Text form of the daily time-check moment.
inline constexpr const char* kCheckTimeFormat = "hh:mm:ss";

namespace key {
// Global file.
inline constexpr const char* kAutoStart = "Login/AutoStart";
inline constexpr const char* kAutoLogin = "Login/AutoLogin";
inline constexpr const char* kVideoGroup = "Login/videogroup";
inline constexpr const char* kLastUser = "Login/User";
inline constexpr const char* kRememberPassword = "Login/RemeberPW";
inline constexpr const char* kRememberedPassword = "Login/PW";
inline constexpr const char* kLanguage = "Basic/Language";
inline constexpr const char* kDisableCloud = "Basic/Disablecloud";
inline constexpr const char* kTitle = "Basic/Title";
inline constexpr const char* kOemType = "UIStyle/OEMType";
inline constexpr const char* kCaptureGlobal = "Storyage/Capture";
inline constexpr const char* kRecordType = "Storyage/RecordType";
inline constexpr const char* kDdnsServer = "DDNS/ServerIP";
inline constexpr const char* kDdnsPort = "DDNS/ServerPort";
inline constexpr const char* kDdnsLoginName = "DDNS/LoginName";
inline constexpr const char* kDdnsPassword = "DDNS/LoginPwd";
inline constexpr const char* kP2pServer = "vveye/ServerIP";
inline constexpr const char* kP2pPort = "vveye/ServerPort";
inline constexpr const char* kP2pLoginName = "vveye/LoginName";
inline constexpr const char* kP2pPassword = "vveye/LoginPwd";
inline constexpr const char* kP2pType = "vveye/type";
// Per-user file.
inline constexpr const char* kStartRecordPlan = "Basic/StartRecordPlan";
inline constexpr const char* kRecoverPreview = "Basic/RecoverPreview";
inline constexpr const char* kAlarmSound = "Alarm/Sound";
inline constexpr const char* kAlarmSoundFile = "Alarm/SoundFile";
inline constexpr const char* kAlarmPopDialog = "Alarm/PopDialog";
inline constexpr const char* kAlarmWindowsCount = "Alarm/WindowsCount";
inline constexpr const char* kAlarmAcceptAll = "Alarm/AcceptAll";
inline constexpr const char* kAlarmPopEmap = "Alarm/PopEmap";
inline constexpr const char* kTimeCheckBits = "Time/isCheck";
inline constexpr const char* kTimeCheckTime = "Time/CheckTime";
inline constexpr const char* kPicturePath = "Storage/PicturePath";
inline constexpr const char* kCaptureUser = "Storage/PicBMP";
inline constexpr const char* kManualRecordPath = "Storage/HandleRecordPath";
inline constexpr const char* kRemoteRecordPath = "Storage/RemoteRecordPath";
inline constexpr const char* kBackupRecordPath = "Storage/BackupRecordPath";
inline constexpr const char* kMinFreeSpace = "Storage/MiniLimitSpace";
inline constexpr const char* kManualPackInterval = "Storage/HandlePackInterval";
inline constexpr const char* kOverwrite = "Storage/isCover";
inline constexpr const char* kTimedOverwrite = "Storage/isTimeCover";
inline constexpr const char* kTimedPackInterval = "Storage/TimePackInterval";
inline constexpr const char* kAlarmLogDays = "Others/AlarmLogSaveTime";
inline constexpr const char* kSystemLogDays = "Others/SystemLogSaveTime";
}  // namespace key

}  // namespace settings
