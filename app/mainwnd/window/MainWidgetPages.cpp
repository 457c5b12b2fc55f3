// Pages and navigation of the main window: the page builders behind the tabs, the playback window
// over the main window, full screen, maximise, and the user menu.
#include "app/mainwnd/window/MainWidget.h"

#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmPagesLink.h"
#include "app/alarm/AlarmVideoDlg.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/ResultRouting.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/devices/DeviceManagePage.h"
#include "app/devices/SubRemoteCfg.h"
#include "app/emap/EMapDlg.h"
#include "app/live/DeviceLink.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/live/DisplayWidget.h"
#include "app/live/LiveLink.h"
#include "app/live/panel/RTMonitorOption.h"
#include "app/mainwnd/business/BusManagePage.h"
#include "app/mainwnd/MainTabs.h"
#include "app/mainwnd/MainWindowRules.h"
#include "app/mainwnd/window/MainWindowDesk.h"
#include "app/playback/PlayBackDlg.h"
#include "app/system/SystemManagePage.h"
#include "app/system/users/PersonnelManagePage.h"
#include "app/system/users/UserDeviceModel.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/TopMoveWiget.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// The device pages' view of the window, made on first use and kept as the window's child.
CMainWindowDesk* DeskOf(CMainWidget* window)
{
    // The empty name matches by type alone, and the search stops at direct children. The monitor
    // and device pages both come through here, so whichever opens first makes the desk and the
    // other finds the same one.
    auto* desk = window->findChild<CMainWindowDesk*>(QString(), Qt::FindDirectChildrenOnly);
    return desk != nullptr ? desk : new CMainWindowDesk(window);
}

}  // namespace

// Pages are hidden, not deleted, because the builders keep their own pointers and show the same
// page again. Removing a widget from a layout neither hides nor unparents it, so without hide() it
// would stay visible under the next page. With no page up this does nothing.
void CMainWidget::TakeDownCentrePage()
{
    if (m_centrePage == nullptr)
        return;
    m_ui.CenterLayout->removeWidget(m_centrePage);
    m_centrePage->hide();
    m_centrePage = nullptr;
}

// TakeDownCentrePage has to come first, or two pages would share the centre. Passing showDirectly
// as false leaves the page hidden, for a caller that has it shown by other means.
void CMainWidget::ShowCentrePage(QWidget* page, bool showDirectly)
{
    // Adding the page to the layout also reparents it to CenterWidget, although the builders
    // construct it with the main window as parent.
    m_ui.CenterLayout->addWidget(page);
    if (showDirectly)
        page->show();
    m_centrePage = page;
}

// The pressed tab's font travels with the press by a swap. If tab A has font F1 and B has F2,
// pressing B gives B F1 and A F2. Pressing the current tab again changes no font, and on the first
// call there is nothing to swap. `page` indexes the tabs directly, so it must be a valid page
// number.
void CMainWidget::PressTab(int page)
{
    QToolButton* next = m_ui.tabs[page];
    if (m_currentTab != nullptr && m_currentTab != next) {
        const QFont previous = m_currentTab->font();
        m_currentTab->setFont(next->font());
        next->setFont(previous);
        m_currentTab->setChecked(false);
    }
    next->setChecked(true);
    m_currentTab = next;
}

void CMainWidget::intPageMonitor(bool)
{
    if (m_optionPage != nullptr) {
        m_ui.vLayout_option->removeWidget(m_optionPage);
        m_optionPage->hide();
    }
    // The panel comes before the display, since the live link below needs its device tree.
    if (m_monitorOption == nullptr) {
        m_monitorOption = new CRTMonitorOption(this);
        ConnectMonitorOption();
    }
    m_ui.vLayout_option->addWidget(m_monitorOption);
    m_monitorOption->show();
    m_optionPage = m_monitorOption;
    TakeDownCentrePage();
    // This block runs only on the first visit, which keeps every connection in it single. Later
    // visits just put the same display back in the centre.
    if (m_display == nullptr) {
        m_display = new CDisplayWidget(this);
        auto* link = new CLiveLink(*m_hub, *CRealPlayHandle::GetInstance(), m_display, m_monitorOption->DeviceTree(),
                                   this, m_alarmPages);
        link->AttachConfigureHandle(*CConfigureHandle::GetInstance());
        // The alarm video dialog has to exist before the first visit to this page to receive these
        // signals, because the block is not entered again.
        if (m_alarmVideo != nullptr) {
            connect(link, &CLiveLink::sig_resetAlarmWnd, m_alarmVideo, &CAlarmVideoDlg::slot_resetWnd);
            connect(link, &CLiveLink::sig_setWndTitle, m_alarmVideo, &CAlarmVideoDlg::slot_SetWindTitle);
            connect(link, &CLiveLink::sig_setWndMessage, m_alarmVideo, &CAlarmVideoDlg::slot_SetMessage);
        }
        connect(this, &CMainWidget::sig_resetWnd, m_display, &CDisplayWidget::slot_resetWnd);
        connect(this, &CMainWidget::sig_SetWndTitle, m_display, &CDisplayWidget::slot_SetWndTitle);
        connect(this, &CMainWidget::sig_SetWndMessage, m_display, &CDisplayWidget::slot_SetWndMessage);
        connect(this, &CMainWidget::sig_setActiceWnd, m_display, &CDisplayWidget::slot_setActiveWnd);
        connect(this, &CMainWidget::sig_startReconnectTimer, m_display, &CDisplayWidget::slot_startReconnectTimer);
        connect(this, &CMainWidget::sig_delVideoGroup, m_monitorOption->DeviceTree(), &CDeviceTreeWidget::DelVideoGroup);
        // The tree is the connection's context object, so the connection ends with it. The lambda
        // narrows the id because RefreshDevice is given an int.
        connect(this, &CMainWidget::sig_UpdateDevice, m_monitorOption->DeviceTree(),
                [tree = m_monitorOption->DeviceTree()](long deviceId) { tree->RefreshDevice(static_cast<int>(deviceId)); });
        // Needs m_display, which was set above.
        ConnectLiveView();
        // Changes made on the device pages show in the live tree at once.
        connect(DeskOf(this), &CMainWindowDesk::sig_devicesChanged, m_monitorOption, &CRTMonitorOption::RefreshDevices);
        new CDeviceLink(*CConfigureHandle::GetInstance(), m_monitorOption->DeviceTree(), this);
        connect(m_display, &CDisplayWidget::sig_ShowRemoteConfigure, this,
                [this](int devId) { intPageRemoteCfg(static_cast<unsigned long>(devId)); });
        // The right panel follows the active window after the display has recorded it.
        connect(m_display->Grid(), &CMosaro::sig_activeWnd, m_monitorOption, &CRTMonitorOption::SetActiveWnd);
        connect(this, &CMainWidget::sig_setActiceWnd, m_monitorOption, &CRTMonitorOption::SetActiveWnd);
    }
    BuildCpuUsage();
    ShowCentrePage(m_display);
    PressTab(mainwnd::kPageMonitor);
    // The other centre pages hide this panel, so coming back to the monitor page has to show it
    // again.
    m_ui.OptionWidget->show();
}

void CMainWidget::ConnectMonitorOption()
{
    CRTMonitorOption* panel = m_monitorOption;
    // OnPtzReply takes non-const pointers while the hub hands out const references, so both
    // messages are copied first. The copies end with this call, so the panel must not keep their
    // addresses. A reply without its request is dropped.
    m_hub->SetReceiver(hub::Receiver::MonitorOptionPtz, [panel](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
        if (request == nullptr)
            return;
        COMMAND_MSG requestCopy = *request;
        COMMAND_MSG replyCopy = reply;
        panel->OnPtzReply(&requestCopy, &replyCopy);
    });
    // Device messages need no request, so they are passed on without that check.
    m_hub->SetReceiver(hub::Receiver::MonitorOptionDevice, [panel](const COMMAND_MSG& record, const COMMAND_MSG*) {
        COMMAND_MSG copy = record;
        panel->OnDeviceMessage(&copy);
    });
    connect(this, &CMainWidget::sig_freshRtMonitor, panel, &CRTMonitorOption::SetActiveWnd);
    // The tools' backup button steers the backup program through the window's controls.
    live::BACKUP_STEER steer;
    // The three callbacks go through the window's own methods, which look up m_backup at the
    // moment of the call. Replacing the client through UseBackupClient therefore needs no new
    // steer.
    steer.start = [this](bool timed) { StartBackup(timed); };
    steer.pause = [this] { PauseBackup(); };
    steer.resume = [this] { ResumeBackup(); };
    panel->SetBackupSteer(std::move(steer));
    connect(this, &CMainWidget::sig_BackStatusChange, panel, &CRTMonitorOption::slot_BackStatusChange);
    connect(panel, &CRTMonitorOption::sig_ShowEmap, this, [this] {
        // One e-map dialog, shown at the main window's size.
        if (m_emap != nullptr) {
            m_emap->resize(size());
            m_emap->show();
        }
    });
}

void CMainWidget::intPlayback(bool)
{
    // Playback is a separate dialog, so neither the centre page nor the current tab is touched and
    // the page underneath stays as it was.
    if (m_playback == nullptr)
        m_playback = new CPlayBackDlg(this);
    slot_ShowPlaybackDlg();
}

void CMainWidget::slot_ShowPlaybackDlg()
{
    // The dialog's maximise button is matched to the main window's before the dialog is shown at
    // the same geometry. m_playback must already exist; intPlayback sees to that.
    m_playback->SetMaxBtnChecked(m_ui.maxBtn->isChecked());
    m_playback->ShowAt(geometry(), m_fullScreen);
}

// Taking the member by reference lets one template both choose the page's type and store the new
// page. On the first visit the member is null and gets filled; on later visits the same page goes
// back with its state intact.
template <typename Page>
void CMainWidget::ShowCentreTab(Page*& page, int tab)
{
    m_ui.OptionWidget->hide();
    TakeDownCentrePage();
    // Built on first use, then kept while the main window lives.
    if (page == nullptr)
        page = new Page(this);
    ShowCentrePage(page);
    PressTab(tab);
}

void CMainWidget::intPagePersManage(bool)
{
    // Has to be read before ShowCentreTab, which fills the member; afterwards the pointer is set
    // on every visit and the connection below could not be limited to one.
    const bool first = m_personnelPage == nullptr;
    ShowCentreTab(m_personnelPage, mainwnd::kPagePersonnelManage);
    // The alarm dialog's user choice follows every add and delete on the page.
    if (first && m_alarmNotice != nullptr)
        connect(m_personnelPage, &CPersonnelManagePage::sig_usersChanged, m_alarmNotice,
                &CAlarmNoticeWidget::InitUserCombo);
}

// The model is a single shared instance that follows the mediator's reports through the window's
// signals. It should be connected once per window, as Qt would deliver each change twice after a
// second call.
void CMainWidget::ConnectUserDeviceModel()
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    connect(this, &CMainWidget::sig_AddDevice, model, &CUserDeviceModel::slot_AddDevice);
    connect(this, &CMainWidget::sig_DelDevice, model, &CUserDeviceModel::slot_DelDevice);
    connect(this, &CMainWidget::sig_UpdateDevice, model, &CUserDeviceModel::slot_UpDateDevice);
    connect(this, &CMainWidget::sig_DelGroupOrg, model, &CUserDeviceModel::slot_DelGroup);
    connect(this, &CMainWidget::sig_EditGroupOrg, model, &CUserDeviceModel::slot_UpDateGroup);
}

void CMainWidget::intPageDevManage(bool)
{
    const bool first = m_devicePage == nullptr;
    // Called for its side effect: the desk then exists as the window's child before the page's
    // constructor runs.
    DeskOf(this);
    ShowCentreTab(m_devicePage, mainwnd::kPageDevManage);
    if (!first)
        return;
    // Search progress and network-change replies reach the page from now on.
    CDeviceManagePage* page = m_devicePage;
    // The lambda keeps the raw page pointer. That works across visits because the page is only
    // hidden when another takes the centre.
    m_hub->SetReceiver(hub::Receiver::DevicePageSearch, [page](const COMMAND_MSG& msg, const COMMAND_MSG*) {
        page->SearchResult(msg.Result, msg.Channel, msg.SubType);
    });
    // The request is handed on as it comes, null included, so the page has to cope with a reply
    // that has none.
    m_hub->SetReceiver(hub::Receiver::DevicePageChange, [page](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
        page->ChangeDevInfoResult(request, &reply);
    });
}

void CMainWidget::intPageBusManage(bool)
{
    // These steps mirror ShowCentreTab, which is not used because it would show the page directly.
    m_ui.OptionWidget->hide();
    TakeDownCentrePage();
    if (m_businessPage == nullptr) {
        m_businessPage = new CBusManagePage(this);
        connect(this, &CMainWidget::sig_ShowbusPage, m_businessPage, &CBusManagePage::slot_showBusImage);
        connect(m_businessPage, &CBusManagePage::sig_sendBackProgressInfo, this, &CMainWidget::slot_SendBackUpProgress);
        // A signal connected to a signal: the page emits its own sig_UpdateDevice again for
        // whatever listens to it.
        connect(this, &CMainWidget::sig_UpdateDevice, m_businessPage, &CBusManagePage::sig_UpdateDevice);
    }
    // The page enters the layout hidden, and the signal on the next line runs its
    // slot_showBusImage. The connection above therefore has to be made before the emit, on the
    // first visit too.
    ShowCentrePage(m_businessPage, false);
    emit sig_ShowbusPage();
    PressTab(mainwnd::kPageBusinessManage);
}

void CMainWidget::intPageSysManage(bool)
{
    const bool first = m_systemPage == nullptr;
    ShowCentreTab(m_systemPage, mainwnd::kPageSystemManage);
    if (first) {
        // A close asked for on the system page takes the same path as the title bar's button, with
        // the page's own restart and ask choices.
        connect(m_systemPage, &CSystemManagePage::sig_closeRequest, this,
                [this](bool restart, bool ask) { on_closeBtn_clicked(restart, ask); });
        connect(m_systemPage, &CSystemManagePage::sig_sendBackProgressInfo, this, &CMainWidget::slot_SendBackUpProgress);
    }
}

CMainWidget::PageBuilder CMainWidget::BuilderOfPage(int page)
{
    // The order is the page order of the tabs: 0 gives intPageMonitor, 1 intPlayback, 4
    // intPageBusManage. The index is not checked here; slot_ChangePage does that before it asks.
    static constexpr PageBuilder kBuilders[] = {
        &CMainWidget::intPageMonitor,   &CMainWidget::intPlayback,      &CMainWidget::intPagePersManage,
        &CMainWidget::intPageDevManage, &CMainWidget::intPageBusManage, &CMainWidget::intPageSysManage};
    return kBuilders[page];
}

void CMainWidget::slot_ChangePage(int page)
{
    if (page >= 0 && page < mainwnd::kPageCount) {
        (this->*BuilderOfPage(page))(false);
        // Qt ignores setChecked on a button that is not checkable, so for the playback tab this
        // changes nothing.
        m_ui.tabs[page]->setChecked(true);
    }
    // Runs for an out-of-range page as well, so the call also brings back a title bar hidden by
    // full screen.
    m_ui.topWiget->show();
}

void CMainWidget::intPageRemoteCfg(unsigned long deviceId)
{
    // This page has no tab of its own, so PressTab is not called and the current tab stays
    // pressed. Choosing any centre page afterwards takes it down like the others.
    m_ui.OptionWidget->hide();
    TakeDownCentrePage();
    if (m_remoteConfig == nullptr) {
        m_remoteConfig = new CSubRemoteCfg(this);
        // Replies to the host's reads and writes; the buffers go back once the host has them.
        CSubRemoteCfg* host = m_remoteConfig;
        m_hub->SetReceiver(hub::Receiver::RemoteConfigGet, [host](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
            // The host sees the result first; only then are the request's buffers released.
            // Without a request there is nothing to release.
            host->OnGetConfigResult(reply.Seq, reply.Param5, nullptr, reply.Result);
            if (request != nullptr)
                CConfigureHandle::GetInstance()->ReleaseBuffers(*request);
        });
        m_hub->SetReceiver(hub::Receiver::RemoteConfigSet, [host](const COMMAND_MSG& reply, const COMMAND_MSG* request) {
            host->OnSetConfigResult(reply.Seq, reply.Param5, nullptr, reply.Result);
            if (request != nullptr)
                CConfigureHandle::GetInstance()->ReleaseBuffers(*request);
        });
    }
    ShowCentrePage(m_remoteConfig);
    // One page serves all devices, so the device is set on every call and not only when the page
    // is built.
    m_remoteConfig->RefreshDevice(deviceId);
    m_remoteConfig->MoveConfigureWindow(true);
}

void CMainWidget::on_Minibtn_clicked()
{
    showMinimized();
}

void CMainWidget::on_maxBtn_clicked(bool checked)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (checked) {
        // The geometry has to be saved before setGeometry overwrites it, as it is what unchecking
        // restores. If nothing was ever saved, the rectangle is invalid and the window stays as it
        // is.
        m_normalGeometry = geometry();
        if (screen != nullptr)
            setGeometry(screen->availableGeometry());
    } else if (m_normalGeometry.isValid()) {
        setGeometry(m_normalGeometry);
    }
}

void CMainWidget::on_m_btnFullScreen_clicked(bool checked)
{
    SetFullScreen(checked);
}

void CMainWidget::SetFullScreen(bool on)
{
    // Revealing the bars at the edges needs move events with no button held.
    setMouseTracking(on);
    m_ui.topWiget->setVisible(!on);
    m_ui.maxBtn->setEnabled(!on);
    m_ui.m_btnFullScreen->setChecked(on);
    if (on) {
        // The filters on these two widgets are added for full screen only, because the Leave case
        // of eventFilter hides them when the pointer goes. In normal mode that would make the
        // title bar vanish. Installing the same filter again does not double it.
        m_ui.topWiget->installEventFilter(this);
        m_ui.OptionWidget->installEventFilter(this);
        showFullScreen();
    } else {
        m_ui.topWiget->removeEventFilter(this);
        m_ui.OptionWidget->removeEventFilter(this);
        showNormal();
    }
    m_fullScreen = on;
    m_ui.m_btnFullScreen->setText(Tr(on ? "Tab.ExitFullScreen" : "Tab.FullScreen"));
    // The panel comes back only over the live view. The null check matters before the monitor page
    // was ever built: m_centrePage and m_display are then both null and would compare equal.
    m_ui.OptionWidget->setVisible(!on && m_centrePage != nullptr && m_centrePage == m_display);
}

void CMainWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_fullScreen) {
        // This only reveals; hiding again is left to the Leave case in eventFilter. The panel's
        // side is passed in, so the edge that reveals it follows PanelOnRight.
        const mainwnd::EdgeReveal reveal = mainwnd::RevealAt(event->position().toPoint(), width(), PanelOnRight());
        if (reveal.titleBar)
            m_ui.topWiget->show();
        if (reveal.optionPanel)
            m_ui.OptionWidget->show();
    }
    QFrame::mouseMoveEvent(event);
}

bool CMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        if (watched == m_ui.topWiget || watched == m_ui.OptionWidget)
            static_cast<QWidget*>(watched)->hide();
        break;
    // Keeps the button strip one pixel from the right edge: with m_topWidget 610 wide and the
    // strip 91, x becomes 610 - 91 - 1 = 518.
    case QEvent::Resize:
        if (watched == m_ui.m_topWidget)
            m_ui.sysButton->move(m_ui.m_topWidget->width() - m_ui.sysButton->width() - 1, 0);
        if (watched == m_ui.statusBar)
            PlaceCpuUsage();
        break;
    // Making the window taller moves the status bar without resizing it, so Resize alone would
    // leave the CPU-usage widget at its old height.
    case QEvent::Move:
        if (watched == m_ui.statusBar)
            PlaceCpuUsage();
        break;
    case QEvent::MouseButtonPress:
        // The x passed on is relative to the logo widget, and the rule weighs it together with the
        // OEM type.
        if (watched == m_ui.TextLogoWidget &&
            mainwnd::OpensVersionBox(static_cast<QMouseEvent*>(event)->position().toPoint().x(),
                                     CAppContext::GetInstance()->GetOEMType()))
            ShowVersionDlg();
        break;
    default:
        break;
    }
    // The handled events are not consumed; the base class decides, so the watched widgets still
    // react to them.
    return QFrame::eventFilter(watched, event);
}

void CMainWidget::changeEvent(QEvent* event)
{
    // The window manager's maximise goes through the window's own maximise button, as the title
    // bar's does: the frameless window keeps its saved geometry that way.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && !m_fullScreen) {
        // A checked button means the window already fills the screen, so a further maximise
        // request restores it instead.
        const bool restoring = m_ui.maxBtn->isChecked();
        // Clearing the flag can itself raise another state change, but that one no longer carries
        // the maximised bit and fails the test above, so the handler does not loop.
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        // setChecked does not emit clicked, so the slot has to be called by hand afterwards.
        m_ui.maxBtn->setChecked(!restoring);
        on_maxBtn_clicked(!restoring);
    }
    QFrame::changeEvent(event);
}

void CMainWidget::slot_KeyBtnClick()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries depend on whether the user is an administrator. Each action carries its number
    // as data, so the receiver can tell entries apart whatever language their text is in.
    for (const mainwnd::MenuEntry& entry : mainwnd::UserMenuEntries(CDataCenter::GetInstance()->IsAdmin())) {
        QAction* action = menu->addAction(Tr(entry.key));
        action->setData(entry.data);
    }
    connect(menu, &QMenu::triggered, this, &CMainWidget::slot_ButtonClick);
    menu->popup(QCursor::pos());
}
