#pragma once
// Numbers and text keys of the system settings page, shared by the page and its tests.
namespace sys {

// Ranges and steps of the form's spin boxes.
inline constexpr int kWndCountMin = 1;
inline constexpr int kWndCountMax = 4;
inline constexpr int kWndCountStep = 3;
inline constexpr int kMinSpaceMinGiB = 1;
inline constexpr int kMinSpaceMaxGiB = 1000;
inline constexpr int kHandPackMin = 5;
inline constexpr int kHandPackMax = 99;
inline constexpr int kTimePackMin = 5;
inline constexpr int kTimePackMax = 60;
inline constexpr int kTimePackStep = 15;
inline constexpr int kTimePackInitial = 15;
inline constexpr int kLogDaysMin = 10;
inline constexpr int kLogDaysMax = 365;
// The record keeps the free-space limit in MiB, the page shows GiB.
inline constexpr int kMiBPerGiB = 1024;

// The time-check word: bit 0 on, bits 1 (Monday) to 7 (Sunday).
inline constexpr int kCheckOnBit = 0x01;
inline constexpr int kWeekdayCount = 7;
inline constexpr int kWeekdayBits = 0xFE;

// The signal value that asks the main window to restart the backup program.
inline constexpr int kBackupRestart = 4;

// Prompt texts.
inline constexpr const char* kPromptTitleKey = "System.Prompt";
inline constexpr const char* kRestartHeaderKey = "Tip.The following change will be in effect after restart application:";
inline constexpr const char* kRestartQuestionKey = "Tip.Do you want to restart the application?";
inline constexpr const char* kLanguageItemKey = "Tip.Change language.";
inline constexpr const char* kArspItemKey = "Tip.Change ARSP server address.";
inline constexpr const char* kP2pItemKey = "Tip.Change DUdizu2r server info.";
inline constexpr const char* kBackupQuestionKey =
    "Tip.If you change the time backup configure,you need to restart the backup progress?";
inline constexpr const char* kSaveFailedKey = "Tip.Save failed!";
inline constexpr const char* kNoDiskKey = "Sys.No such disk or Directory";
inline constexpr const char* kTotalKey = "Sys.Total:";
inline constexpr const char* kChangeKey = "Sys.Change";
inline constexpr const char* kOkKey = "Sys.OK";
inline constexpr const char* kFolderCaptionKey = "Preview Directory";

}  // namespace sys
