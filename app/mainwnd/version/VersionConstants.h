#pragma once
// Names and sizes the version dialog and the version note reader share with their tests.

namespace version {

// The ELF note every binary of ours carries: section name, owner and note type.
constexpr const char kNoteSection[] = ".note.tavren.version";
constexpr const char kNoteOwner[] = "Tavren3";
constexpr unsigned kNoteType = 1;

// Larger section header tables or string tables than this are not ours; refuse them.
constexpr unsigned long long kMaxTableBytes = 1u << 20;

// Lines of the version text: the backup program and the configuration library beside the program.
constexpr const char kBackupNameKey[] = "Halcor3.exe";
constexpr const char kBackupFile[] = "Halcor3";
constexpr const char kConfigNameKey[] = "Ferrun";
constexpr const char kConfigFile[] = "../lib/libFerrun.so";

constexpr const char kTitleKey[] = "Tavren3 Version Information";
// The closing line of the version text, after a blank line and a tab.
constexpr const char kNoticeKey[] = "Version.Notice";
constexpr const char kOkKey[] = "OK";

constexpr int kDialogWidth = 425;
constexpr int kDialogHeight = 180;
constexpr int kDialogMaxWidth = 525;
constexpr int kFormMaxWidth = 450;

}  // namespace version
