// End of the session in the main window: close and logout (waiting for the backup program to quit
// first), the restart code, and the order in which the services stop.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/startup/StartupConstants.h"
#include "app/live/LiveLink.h"
#include "app/mainwnd/backup/Client.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/window/ShutdownSteps.h"
#include "app/media/DecodeChannelPool.h"
#include "app/playback/PlayBackDlg.h"
#include "app/playback/PlaybackLink.h"
#include "app/sdk/SdkManager.h"
#include "app/store/LocalRecordIndex.h"
#include "app/system/users/UserDeviceModel.h"
#include "app/widgets/models/MyDeviceFilterModel.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/TipsDlg.h"
#include "Jelvan.h"
#include "platform/DebugOutput.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>

namespace {

constexpr char kShutdownKey[] = "Tip.Are you sure to Shutdown?";
constexpr char kLogoutKey[] = "Tip.Are you sure to Logout?";

// OK and Cancel, warning picture; true for OK.
bool Confirm(const char* key)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    TipsDlg prompt;
    return prompt.ShowTips(language->Translate(QLatin1String(key)),
                           language->Translate(QLatin1String(dc::kPromptTitleKey)), false, 0) == 1;
}

}  // namespace

bool CMainWidget::on_closeBtn_clicked(bool bExit, bool bShowTip)
{
    // One close at a time: while a close waits for the backup program, further asks are dropped.
    if (m_closing)
        return false;
    if (bShowTip && !Confirm(kShutdownKey))
        return false;
    platform::DebugOutput("Tavren3.0----on_closeBtn_clicked\n");
    APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;
    run.bRestartAfterQuit = bExit;
    m_hub->StopPendingRecords(*CDataCenter::GetInstance());
    const auto closeAll = [bExit] {
        QApplication::closeAllWindows();
        if (bExit)
            QCoreApplication::exit(core::kRestartExitCode);
    };
    if (run.nBackupState == 0 || m_backupClient == nullptr) {
        closeAll();
        return true;
    }
    // The backup program quits first; its end comes back through FinishShutdown while the wait
    // box runs.
    run.bQuitPending = true;
    m_closing = true;
    const bool hadProgram = m_backupClient->QuitBackup();
    m_closing = false;
    if (hadProgram)
        closeAll();
    return hadProgram;
}

void CMainWidget::slot_ButtonClick(QAction* action)
{
    if (action == nullptr)
        return;
    if (action->data().toInt() != mainwnd::kMenuLogout) {
        RunUserDialog(action->data().toInt());
        return;
    }
    // Automatic login goes off before the question, so even a cancelled logout keeps it off.
    CDataCenter* center = CDataCenter::GetInstance();
    center->GetConfig().Modify([](CONFIG_INFO& config) { config.bAutoLogin = false; });
    center->SaveConfig();
    if (Confirm(kLogoutKey))
        on_closeBtn_clicked(true, false);
}

void CMainWidget::closeEvent(QCloseEvent* event)
{
    CDataCenter::GetInstance()->SaveDeviceFile();
    QApplication::closeAllWindows();
    event->accept();
}

void CMainWidget::CloseAllWork()
{
    if (m_workClosed)
        return;
    m_workClosed = true;
    platform::DebugOutput("Tavren3.0----CloseAllWork\n");
    // Producers before consumers: the alarm thread and the tour before the router, the router
    // and its modules before the dispatch thread that hands their results out, the dispatch
    // thread before what it calls, and the data center last, after every user of it. Services
    // never made are skipped.
    const mainwnd::ShutdownStep steps[] = {
        {"alarm video timer",
         [this] {
             if (m_alarmVideo != nullptr)
                 m_alarmVideo->StopTimer();
         }},
        {"cpu usage",
         [this] {
             if (m_cpuUsage != nullptr)
                 m_cpuUsage->StopGetInfo();
         }},
        {"alarm thread",
         [] {
             if (CAlarmHandle::HasInstance())
                 CAlarmHandle::GetInstance()->StopThread();
         }},
        {"playback windows",
         [] {
             if (CPlaybackHandle::HasInstance())
                 CPlaybackHandle::GetInstance()->StopAllWindows();
         }},
        {"tour",
         [] {
             APP_RUN_STATE& run = CAppContext::GetInstance()->m_runState;
             if (run.nTourRunning == 1) {
                 CProjectCommandHandler::GetInstance()->Runner().StopMonitor();
                 run.nTourRunning = 0;
             }
             CProjectCommandHandler::ReleaseInstance();
         }},
        {"router",
         [this] {
             m_hub->DetachRouter();
             CAppContext::GetInstance()->ReleaseLogicMdl();
         }},
        {"dispatch thread", [this] { m_hub->StopDispatchThread(); }},
        // The hub no longer hands results out: the handles lose their receivers, then go.
        {"handle links",
         [this] {
             m_handleLinks.reset();
             qDeleteAll(findChildren<CPlaybackLink*>());
             // The playback window unhooks from its handle when it goes: it goes before the handle.
             delete m_playback;
             m_playback = nullptr;
         }},
        {"alarm handle", [] { CAlarmHandle::ReleaseInstance(); }},
        {"playback handle", [] { CPlaybackHandle::ReleaseInstance(); }},
        {"real-play handle",
         [this] {
             // The live view's link hooks into the handle and unhooks when it goes: it goes first.
             qDeleteAll(findChildren<CLiveLink*>());
             CRealPlayHandle::ReleaseInstance();
         }},
        {"decode pool", [] { CDecodeChannelPool::ReleaseInstance(); }},
        {"configure handle", [] { CConfigureHandle::ReleaseInstance(); }},
        {"device models",
         [] {
             CMyDeviceListModel::ReleaseInstance();
             CMyDeviceFilterModel::ReleaseInstance();
             CUserDeviceModel::ReleaseInstance();
         }},
        {"local record index", [] { CLocalRecordIndex::ReleaseInstance(); }},
        {"sdk manager", [] { CSdkManager::ReleaseInstance(); }},
        // Alarm log lines still queued reach the database before it goes with the data center.
        {"alarm log",
         [this] {
             if (m_alarmNotice != nullptr)
                 m_alarmNotice->FlushLog();
         }},
        {"data center", [] { CDataCenter::ReleaseInstance(); }},
    };
    mainwnd::RunShutdown(steps);
}
