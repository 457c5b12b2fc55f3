#pragma once
// The numbers and texts the tour-plan and recording-plan pages fix, shared by code and tests.
#include <array>

namespace plans {

// Task names: fewer than 64 characters, and the UTF-8 form must fit the 64-byte name field.
inline constexpr int kMaxNameChars = 64;
inline constexpr int kMaxNameBytes = 63;

// Window counts the editor offers, in the order of its combo box.
inline constexpr std::array<int, 5> kWindowCounts = {1, 4, 9, 16, 32};

// Stay time: with hours and minutes both 0 the seconds are at least this.
inline constexpr int kMinStaySeconds = 10;

inline constexpr int kMainStream = 1;
inline constexpr int kSubStream = 2;

// Week plan grid: a 24-hour axis of 539 pixels from x = 36; day rows of 30 pixels from y = 27.
inline constexpr int kGridWidth = 650;
inline constexpr int kGridHeight = 265;
inline constexpr int kAxisLeft = 36;
inline constexpr int kAxisWidth = 539;
inline constexpr int kRowTop = 27;
inline constexpr int kRowHeight = 30;
inline constexpr int kDayButtonX = 582;
inline constexpr int kDayButtonTop = 35;
inline constexpr int kSecondsPerDay = 86400;
inline constexpr int kDays = 7;
inline constexpr int kSectionsPerDay = 6;

// Recording packet times offered by the recording plan page; a stored value picks item value / 16.
inline constexpr std::array<int, 4> kPacketTimes = {15, 30, 45, 60};
inline constexpr int kPacketIndexDivisor = 16;
inline constexpr int kAlarmRecordMin = 5;
inline constexpr int kAlarmRecordMax = 999;

// What the main window's backup slot is asked for after a save: restart the backup program.
inline constexpr int kRestartBackupProgram = 4;

// Language keys.
inline constexpr const char* kPromptTitle = "System.Prompt";
inline constexpr const char* kPlainPromptTitle = "Prompt";
inline constexpr const char* kStopTaskFirst = "Tip.Please first stop the task!";
inline constexpr const char* kBadTaskName = "Tip.Task name is empty or longer than 64!";
inline constexpr const char* kTaskExists = "Tip.This task has exits!";
inline constexpr const char* kCreateTaskFailed = "Tip.Create task failed!";
inline constexpr const char* kSaveFailed = "Tip.Save failed!";
inline constexpr const char* kAddTaskLog = "Tip.Add new monitor task";
inline constexpr const char* kEditTaskLog = "Tip.Edit monitor task";
inline constexpr const char* kDelTaskLog = "Tip.Del monitor task";
inline constexpr const char* kNewTaskName = "Monitor.New Task";
inline constexpr const char* kNewTaskBoxName = "New MonitorTask";
inline constexpr const char* kNewListItem = "List.new Item";
inline constexpr const char* kChannelAdded = "Tip.This channel has been added!";
inline constexpr const char* kRestartBackupQuestion = "Tip.Restart the backup progress to use the configure?";
inline constexpr const char* kEditBackupLog = "Tip.Edit backup configure!";
inline constexpr const char* kBeginAfterEnd = "Config.tip.The begin time should smaller than the end time";

}  // namespace plans
