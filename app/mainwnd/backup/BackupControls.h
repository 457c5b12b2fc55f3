#pragma once
// The main window's backup controls: its buttons and the pages' progress requests turned into
// client operations, guarded by the current backup state.
#include <functional>

class CClient;
struct APP_RUN_STATE;

namespace backup {

// Progress values the pages send when they changed a backup plan.
enum Progress : int {
    kProgressStart = 0,
    kProgressPause = 1,
    kProgressStartTimed = 2,
    kProgressQuit = 3,
    kProgressRestart = 4
};

class CBackupControls {
public:
    // `notify` tells the pages that the backup state may have changed.
    CBackupControls(CClient& client, APP_RUN_STATE& runState, std::function<void()> notify);

    void StartBackup(bool timed);   // only without a backup program
    void ResumeBackup();            // only while paused or idle
    void PauseBackup();             // only while recording
    void SendBackUpProgress(int progress);
    void StopBackup();

private:
    CClient& m_client;
    APP_RUN_STATE& m_runState;
    std::function<void()> m_notify;
};

}  // namespace backup
