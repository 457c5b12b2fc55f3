// The main window's companions: the backup program's client and controls, the CPU-usage widget of
// the status bar, the version box, and the user menu's password and lock dialogs.
#include "app/mainwnd/window/MainWidget.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/backup/BackupControls.h"
#include "app/mainwnd/backup/Client.h"
#include "app/mainwnd/lock/ChangePW.h"
#include "app/mainwnd/lock/LockDlg.h"
#include "app/mainwnd/version/FileVersion.h"
#include "app/mainwnd/version/VersionConstants.h"
#include "app/mainwnd/version/VersionDlg.h"
#include "Jelvan.h"

#include <QCoreApplication>

namespace {

// Where the CPU-usage widget first sits, before the status bar places it in the corner.
constexpr int kCpuUsageX = 800;
constexpr int kCpuUsageY = 665;
constexpr int kCpuUsageWidth = 180;
constexpr int kCpuUsageHeight = 25;

}  // namespace

void CMainWidget::InitBackup(bool startProgram)
{
    // Runs even when startProgram is false, because the relay methods below dereference m_backup
    // directly; InitBackup or UseBackupClient has to come before any of them.
    UseBackupClient(BackupClientSettings::Defaults());
    // The configured bStartRecordPlan flag becomes the `timed` argument, so the configuration
    // decides which kind of start this is.
    if (startProgram)
        StartBackup(CDataCenter::GetInstance()->GetConfig().Read([](const CONFIG_INFO& c) { return c.bStartRecordPlan; }));
}

void CMainWidget::UseBackupClient(const BackupClientSettings& settings)
{
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;
    // The controls are built on *m_backupClient, so the old ones go first. Otherwise the
    // assignment below would destroy the old client while they still exist.
    m_backup.reset();
    m_backupClient = std::make_unique<CClient>(*this, run, settings);
    m_backup = std::make_unique<backup::CBackupControls>(*m_backupClient, run, [this] { NotifyBackupState(); });
}

void CMainWidget::StartBackup(bool timed)
{
    m_backup->StartBackup(timed);
}

void CMainWidget::ResumeBackup()
{
    m_backup->ResumeBackup();
}

void CMainWidget::PauseBackup()
{
    m_backup->PauseBackup();
}

void CMainWidget::NotifyBackupState()
{
    emit sig_BackStatusChange();
}

void CMainWidget::StopBackup()
{
    m_backup->StopBackup();
}

void CMainWidget::slot_SendBackUpProgress(int progress)
{
    m_backup->SendBackUpProgress(progress);
}

void CMainWidget::slot_BackUpFinished(int, QProcess::ExitStatus)
{
    // The state is cleared before the signal, since directly connected receivers run inside the
    // emit and would otherwise still read the old value. Exit code and status are ignored, so a
    // crash and a normal end both lead to 0.
    CAppContext::GetInstance()->m_runState.nBackupState = 0;
    emit sig_BackStatusChange();
}

void CMainWidget::OnBackupStateChanged()
{
    NotifyBackupState();
}

void CMainWidget::FinishShutdown(bool restart)
{
    // The close that waited for the backup program goes on without asking again.
    m_closing = false;
    on_closeBtn_clicked(restart, false);
}

QWidget* CMainWidget::WaitBoxParent()
{
    return this;
}

void CMainWidget::BuildCpuUsage()
{
    // intPageMonitor calls this on every visit. The guard keeps one widget and leaves alone the
    // place PlaceCpuUsage has given it.
    if (m_cpuUsage != nullptr)
        return;
    m_cpuUsage = new Jelvan(this);
    m_cpuUsage->setGeometry(kCpuUsageX, kCpuUsageY, kCpuUsageWidth, kCpuUsageHeight);
    // A child made after its parent is already visible stays hidden until it is shown explicitly.
    m_cpuUsage->show();
}

void CMainWidget::PlaceCpuUsage()
{
    // The status bar can move or resize before the monitor page has built the widget, hence the
    // null check. In a 1010 by 700 window the 180 by 25 widget goes to (830, 675), the bottom
    // right corner.
    if (m_cpuUsage != nullptr)
        m_cpuUsage->move(width() - m_cpuUsage->width(), height() - m_cpuUsage->height());
}

void CMainWidget::ShowVersionDlg()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString text = version::FileVersionText(version::ProgramVersionSources(program)) + QStringLiteral("\r\n\t") +
                         CInitLanguage::GetInstance()->Translate(QLatin1String(version::kNoticeKey));
    VersionDlg box;
    box.ShowVersion(text);
}

void CMainWidget::RunUserDialog(int menuData)
{
    // Each dialog lives on the stack and exec() blocks in its own event loop until it closes.
    // Other menu data falls through and does nothing.
    if (menuData == mainwnd::kMenuChangePassword) {
        ChangePW dialog;
        dialog.exec();
    } else if (menuData == mainwnd::kMenuLockScreen) {
        LockDlg dialog;
        dialog.exec();
    }
}
