// The live-view layout kept across runs and the main window's one-second timer, which runs the
// daily device time check.
#include "app/mainwnd/window/MainWidget.h"

#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/bus/hub/CommandHub.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/live/DisplayWidget.h"
#include "app/mainwnd/mediator/DeviceLinks.h"
#include "app/mainwnd/preview/DailyTimeCheck.h"
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/mainwnd/preview/PreviewSession.h"

#include <QTimerEvent>

namespace {

// Same value as the constant of this name in MainWidgetRelays.cpp, where type 1 means an alarm
// window; the two must stay equal.
constexpr int kLiveWindowType = 0;

// Save and restore both ask this, so one setting governs both directions.
bool RecoverPreviewOn()
{
    return CDataCenter::GetInstance()->GetConfig().Read([](const CONFIG_INFO& c) { return c.bRecoverPreview; });
}

}  // namespace

void CMainWidget::SavePreview()
{
    CDataCenter* center = CDataCenter::GetInstance();
    preview::SaveSession(RecoverPreviewOn(), center->GetUserFolder(), *CAppContext::GetInstance(), *center);
}

// The restore code gets callbacks rather than the window itself, so whatever it changes on screen
// goes through these hooks. They capture this and are therefore only usable while the window
// lives.
void CMainWidget::RestorePreview()
{
    preview::RestoreHooks hooks;
    hooks.changeWndNum = [this](int count) {
        // Without a live view there is nothing to divide, so the count is dropped.
        if (m_display != nullptr)
            m_display->ChangeWndNum(count);
    };
    hooks.setWndMessage = [this](int window, const QString& text) { SetWndMessage(window, kLiveWindowType, text); };
    hooks.setWndTitle = [this](int window, const QString& text) { SetWndTitle(window, kLiveWindowType, text); };
    hooks.addAutoLogin = [this](int devId) { m_links->AddAutoLogin(devId); };
    hooks.startReconnectTimer = [this] { StartReconnectTimer(); };
    hooks.startTour = [](const XMLTask& task) {
        CProcessMonitorProject& runner = CProjectCommandHandler::GetInstance()->Runner();
        // The task goes in before StartMonitor. This is the same runner that CloseAllWork stops
        // when the session ends.
        runner.SetTask(task, false);
        runner.StartMonitor();
    };
    hooks.loginAllDevices = [this] { LoginAllDevices(); };
    CDataCenter* center = CDataCenter::GetInstance();
    preview::RestoreSession(RecoverPreviewOn(), center->GetUserFolder(), *CAppContext::GetInstance(), *center, hooks);
}

void CMainWidget::InitTimeCheck()
{
    // The check is in place before the timer starts. No poster is given, so commands go out
    // through PostCommand.
    SetTimeCheck([] { return QDateTime::currentDateTime(); });
    // The window's only timer: its id is not looked at.
    startTimer(preview::kTimerMs);
}

void CMainWidget::SetTimeCheck(std::function<QDateTime()> clock, std::function<int(COMMAND_MSG*)> post)
{
    // An empty post falls back to the window's own PostCommand. The clock has no such fallback, so
    // callers must supply one.
    if (!post)
        post = [this](COMMAND_MSG* msg) { return PostCommand(msg); };
    m_timeCheck = std::make_unique<preview::CDailyTimeCheck>(std::move(clock), std::move(post));
}

void CMainWidget::timerEvent(QTimerEvent*)
{
    // Ticks can still arrive after CloseAllWork has released the data center, so m_workClosed has
    // to be tested before GetInstance is called below.
    if (m_timeCheck == nullptr || m_workClosed)
        return;
    CDataCenter* center = CDataCenter::GetInstance();
    // Read afresh on each tick, so a changed setting counts from the next tick without restarting
    // the timer.
    const TIME_CHECK_CONFIG check = center->GetConfig().Read([](const CONFIG_INFO& c) { return c.timeCheck; });
    m_timeCheck->Tick(check.nCheckBits, check.checkTime, *center);
}
