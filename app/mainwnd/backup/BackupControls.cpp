/*
 * Passes button presses and page requests to the backup client. The button operations check the
 * shared backup state first and notify the pages afterwards, so m_notify must hold a callable. The
 * client and the run state are held by reference and must outlive this object.
 */
#include "app/mainwnd/backup/BackupControls.h"

#include "app/mainwnd/backup/Client.h"

namespace backup {

CBackupControls::CBackupControls(CClient& client, APP_RUN_STATE& runState, std::function<void()> notify)
    : m_client(client), m_runState(runState), m_notify(std::move(notify))
{
}

void CBackupControls::StartBackup(bool timed)
{
    if (m_runState.nBackupState != kStateNone)
        return;
    m_client.StartBackup(timed);
    m_notify();
}

void CBackupControls::ResumeBackup()
{
    if (m_runState.nBackupState == kStateNone || m_runState.nBackupState == kStateRecording)
        return;
    m_client.SendStart();
    m_notify();
}

void CBackupControls::PauseBackup()
{
    if (m_runState.nBackupState != kStateRecording)
        return;
    m_client.SendPause();
    m_notify();
}

void CBackupControls::SendBackUpProgress(int progress)
{
    // Page requests skip the state checks and the notification of the button operations. Both
    // start values launch with timed recording, and an unknown value does nothing.
    switch (progress) {
    case kProgressStart:
    case kProgressStartTimed:
        m_client.StartBackup(true);
        break;
    case kProgressPause:
        m_client.SendPause();
        break;
    case kProgressQuit:
        m_client.QuitBackup();
        break;
    case kProgressRestart:
        m_client.SendRestart();
        break;
    default:
        break;
    }
}

void CBackupControls::StopBackup()
{
    // When the quit command gets through, this call returns only after the client's wait box has
    // closed.
    m_client.QuitBackup();
    m_runState.nBackupState = kStateNone;
}

}  // namespace backup
