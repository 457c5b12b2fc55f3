#pragma once
// The backup program's controls as the tools panel reaches them, and which one the recording-plan
// button uses for each backup state.
#include <functional>

namespace live {

struct BACKUP_STEER {
    std::function<void(bool timed)> start;
    std::function<void()> pause;
    std::function<void()> resume;
};

enum class BackupAction { None, StartTimed, Pause, Resume };

// 0 start in timed mode, 2 pause, 1 or 3 resume, anything else nothing.
BackupAction BackupActionFor(int backupState);
// Runs the action of the state on the controls that are set.
void RunBackupAction(const BACKUP_STEER& steer, int backupState);
// The button shows "running" only while the program records by its time plans.
bool BackupButtonChecked(int backupState);

}  // namespace live
