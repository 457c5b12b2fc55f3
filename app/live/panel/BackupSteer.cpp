/*
 * Turns the backup state into the one control to call and into the checked look of the button.
 */
#include "app/live/panel/BackupSteer.h"

#include "app/live/panel/PanelConstants.h"

namespace live {

BackupAction BackupActionFor(int backupState)
{
    switch (backupState) {
    case kBackupNone:
        return BackupAction::StartTimed;
    case kBackupRecording:
        return BackupAction::Pause;
    case kBackupPausedOld:
    case kBackupIdle:
        return BackupAction::Resume;
    // An unknown state must not steer the backup program.
    default:
        return BackupAction::None;
    }
}

void RunBackupAction(const BACKUP_STEER& steer, int backupState)
{
    switch (BackupActionFor(backupState)) {
    case BackupAction::StartTimed:
        // Calling an empty std::function throws, so a control that is not set is skipped here and
        // in the cases below.
        if (steer.start)
            steer.start(true);
        break;
    case BackupAction::Pause:
        if (steer.pause)
            steer.pause();
        break;
    case BackupAction::Resume:
        if (steer.resume)
            steer.resume();
        break;
    case BackupAction::None:
        break;
    }
}

bool BackupButtonChecked(int backupState)
{
    return backupState == kBackupRecording;
}

}  // namespace live
