#pragma once
// Numbers and names that the data center's user, PTZ, search and protocol tables fix. Code and
// tests use the same names.
#include "app/core/records/RecordSizes.h"

#include <cstddef>
#include <cstdint>

namespace dc {

// Highest preset number.
inline constexpr int kMaxPresetNumber = 255;
// DeleteCruisePoint's index that means "the first point leading to the given preset".
inline constexpr int kCruisePointByPreset = -1;

// Channel names: entries of a device's block.
inline constexpr int kChannelNameEntries = 32;

// The built-in administrator account and the one right it holds only through its own mask.
inline constexpr const char* kAdministratorName = "admin";
inline constexpr int kRightDecoderManagement = 5;
inline constexpr int kRightCount = 8;

// User files and the folder of every user folder, seen from the program's folder.
inline constexpr const char* kUserRootFromProgram = "../User";
inline constexpr const char* kDeviceListFile = "/data.xml";
inline constexpr const char* kUserInfoFile = "/userinfo.xml";
inline constexpr const char* kUserListFile = "/userlist.xml";
inline constexpr const char* kAlarmLinkFile = "/alarmlink.xml";
inline constexpr const char* kMonitorSchemeFile = "/MonitorScheme.xml";
inline constexpr const char* kBackupFile = "/backup.xml";
inline constexpr const char* kBackupPeriodFile = "/backupPeriod.xml";
inline constexpr const char* kGlobalConfigFile = "/Config.ini";

// Text keys of the login-time prompt and of channel names without a name of their own.
inline constexpr const char* kDatabaseErrorKey = "System.Database Error";
inline constexpr const char* kPromptTitleKey = "System.Prompt";
inline constexpr const char* kChannelKey = "Playback.Channel";

// Results of LoadUserData.
inline constexpr int kLoginOk = 0;
inline constexpr int kLoginNoUser = -1;       // refused folder or no readable userinfo.xml
inline constexpr int kLoginWrongPassword = -2;

}  // namespace dc
