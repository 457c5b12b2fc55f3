// Start and end of the session in the main window: the devices queued after the window shows,
// close and logout, the restart code, and the order in which the services stop.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/sdk/SdkManager.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/startup/StartupConstants.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/hub/CommandHub.h"
#include "app/media/DecodeChannelPool.h"
#include "app/widgets/TipsDlg.h"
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

void CMainWidget::RestorePreview()
{
    LoginAllDevices();
}

bool CMainWidget::on_closeBtn_clicked(bool bExit, bool bShowTip)
{
    if (bShowTip && !Confirm(kShutdownKey))
        return false;
    platform::DebugOutput("Tavren3.0----on_closeBtn_clicked\n");
    CAppContext::GetInstance()->m_runState.bRestartAfterQuit = bExit;
    m_hub->StopPendingRecords(*CDataCenter::GetInstance());
    // No backup program runs beside this build, so the close goes straight through.
    QApplication::closeAllWindows();
    if (bExit)
        QCoreApplication::exit(core::kRestartExitCode);
    return true;
}

void CMainWidget::slot_ButtonClick(QAction* action)
{
    if (action == nullptr || action->data().toInt() != mainwnd::kMenuLogout)
        return;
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
    if (m_alarmVideo != nullptr)
        m_alarmVideo->StopTimer();
    // Producers before consumers: the router and its modules, then the dispatch thread that
    // hands their results out, then what the dispatcher calls, and the data center last.
    m_hub->DetachRouter();
    CAppContext::GetInstance()->ReleaseLogicMdl();
    m_hub->StopDispatchThread();
    CAlarmHandle::ReleaseInstance();
    CDecodeChannelPool::ReleaseInstance();
    CSdkManager::ReleaseInstance();
    if (m_alarmNotice != nullptr)
        m_alarmNotice->FlushLog();
    CDataCenter::ReleaseInstance();
}
