#pragma once
// Numbers and names the stores and the two databases fix: result codes shared by every XML store,
// file and connection names, field sizes and the timing of the purge and the recycler. Code and
// tests use the same names.
#include <cstddef>

namespace store {

// Result codes of the XML stores.
inline constexpr int kOk = 0;
inline constexpr int kRefused = -1;         // not found, duplicate, none left, above a limit
inline constexpr int kNoPath = -101;        // no path or no document
inline constexpr int kFileError = -102;     // TinyXML could not load or save the file
inline constexpr int kNoRoot = -201;        // root element missing
inline constexpr int kNoAttribute = -202;   // required attribute missing
inline constexpr int kNoNumber = -401;      // required number attribute missing
inline constexpr int kNoText = -402;        // required text attribute missing

// Files of a user's folder.
inline constexpr const char* kMonitorSchemeFile = "MonitorScheme.xml";
inline constexpr const char* kUserListFile = "userlist.xml";
inline constexpr const char* kUserInfoFile = "userinfo.xml";
inline constexpr const char* kBackupFile = "backup.xml";
inline constexpr const char* kBackupPeriodFile = "backupPeriod.xml";
inline constexpr const char* kAlarmLinkFile = "alarmlink.xml";

// Deepest element nesting a file may have. TinyXML parses nested elements by recursion, so a
// file nested far deeper than any the program writes would overflow the stack; it is refused as
// broken instead.
inline constexpr size_t kMaxXmlNesting = 1000;

// XML declaration written at the top of every file.
inline constexpr const char* kXmlVersion = "1.0";
inline constexpr const char* kXmlEncoding = "UTF-8";

// Field sizes in bytes, terminator included.
inline constexpr size_t kNameFieldSize = 256;
inline constexpr size_t kPhoneFieldSize = 128;
inline constexpr size_t kSchemeNameSize = 64;
inline constexpr size_t kBackupChannelNameSize = 36;
inline constexpr size_t kSoundPathSize = 256;

// Monitoring schemes: a task has exactly this many window slots.
inline constexpr int kMaxTaskWindows = 64;

// The databases live in the folder "../User" beside the program's folder.
inline constexpr const char* kUserFolderRelative = "../User";
inline constexpr const char* kSqlDriver = "QSQLITE";
inline constexpr const char* kLogDbFile = "ProcessInfo.db";
inline constexpr const char* kLogDbConnection = "ProcessInfo";
inline constexpr const char* kIndexDbFile = "StoryageInfo.db";
inline constexpr const char* kIndexDbConnection = "StoryageInfo";

// Time texts of the log database (local time).
inline constexpr const char* kLogTimeFormat = "yyyy-MM-dd hh:mm:ss";
// Bytes of an operation-log description, terminator included.
inline constexpr size_t kDescriptionSize = 256;

// Log purge: one pass a second, the clock looked at every tenth pass, a purge once a day.
inline constexpr unsigned long kPurgePassMs = 1000;
inline constexpr int kPurgeCheckPasses = 10;
inline constexpr long long kPurgeIntervalSeconds = 86400;
inline constexpr int kDefaultLogSaveDays = 10;  // a retention of 0 days means this many
inline constexpr long long kSecondsPerDay = 86400;

// Recording index tables, by table kind.
inline constexpr int kTableManualRecord = 0;
inline constexpr int kTableTimeRecord = 1;
inline constexpr int kTablePicture = 2;
inline constexpr int kManualRecordType = 4;
inline constexpr size_t kRecordPathSize = 256;

// Recycler: rows read per pass for the small and the large request; files handled per pass.
inline constexpr int kSmallRecycleRows = 10;
inline constexpr int kLargeRecycleRows = 50;
inline constexpr int kRecycleFilesPerPass = 10;

}  // namespace store
