/*
 * Connects the real-play handle, the command hub, the video grid and the device tree. The handle's
 * calls arrive in the relay methods, which emit signals or call the main window; queued
 * connections carry the signals to the widgets, so their slots run on the widgets' thread
 * whichever thread the handle called from. Commands from the handle and the display go the other
 * way, through PostCommand to the hub. The hub's answers and notifications return to the handle
 * through the receiver set in the constructor. The destructor withdraws this object from the
 * display and the handle.
 */
#include "app/live/LiveLink.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/MainWindowApi.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/live/DisplayWidget.h"
#include "app/live/LiveConstants.h"

// Either widget may be null: its connections are then left out, and those between tree and display
// need both. The handle gets its host only after the signals are connected, so a relay call made
// from then on finds its slots in place.
CLiveLink::CLiveLink(CCommandHub& hub, CRealPlayHandle& handle, CDisplayWidget* display, CDeviceTreeWidget* tree,
                     QObject* parent, IAlarmPages* alarmPages)
    : QObject(parent), m_hub(hub), m_handle(handle), m_display(display), m_tree(tree)
{
    if (display != nullptr) {
        // Queued on purpose, like the other connections from this object: the arguments are copied
        // into an event and the slot runs later, so the emitting call returns before the widget
        // has changed.
        connect(this, &CLiveLink::sig_resetWnd, display, &CDisplayWidget::slot_resetWnd, Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setWndTitle, display, &CDisplayWidget::slot_SetWndTitle, Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setWndMessage, display, &CDisplayWidget::slot_SetWndMessage,
                Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setActiveWnd, display, &CDisplayWidget::slot_setActiveWnd, Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_startReconnectTimer, display, &CDisplayWidget::slot_startReconnectTimer,
                Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setWndBtnState, display, &CDisplayWidget::slot_SetWndBtnState,
                Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_refreshWndStatus, display, &CDisplayWidget::refreshWndStatus,
                Qt::QueuedConnection);
        display->SetPoster(this);
    }
    if (tree != nullptr) {
        connect(this, &CLiveLink::sig_setChannelImage, tree, &CDeviceTreeWidget::SetChannelImage, Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setAlarmOutImage, tree, &CDeviceTreeWidget::SetAlarmOutImage,
                Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_setDevImage, tree, &CDeviceTreeWidget::SetDevImage, Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_createDevChannelItem, tree, &CDeviceTreeWidget::CreateDevChannelItem,
                Qt::QueuedConnection);
        connect(this, &CLiveLink::sig_updateDevice, tree, &CDeviceTreeWidget::RefreshDevice, Qt::QueuedConnection);
    }
    if (display != nullptr && tree != nullptr) {
        // Tree and display are both widgets and live on the GUI thread, so the default connection
        // calls these slots directly, before the tree's emit returns.
        connect(tree, &CDeviceTreeWidget::sig_openChannel, display, &CDisplayWidget::OpenChannel);
        connect(tree, &CDeviceTreeWidget::sig_menuAction, display, &CDisplayWidget::OnTreeMenu);
        connect(tree, &CDeviceTreeWidget::sig_loginDevice, display, &CDisplayWidget::LoginDevice);
        connect(tree, &CDeviceTreeWidget::sig_alarmOutput, display, &CDisplayWidget::SetAlarmOutput);
        connect(tree, &CDeviceTreeWidget::sig_openChannelList, display, &CDisplayWidget::OpenChannelList);
        connect(tree, &CDeviceTreeWidget::sig_closeChannelList, display, &CDisplayWidget::CloseChannelList);
        connect(display, &CDisplayWidget::sig_addVideoGroup, tree, &CDeviceTreeWidget::AddVideoGroup);
        // Device states come from the dispatch thread; the tree takes them on the GUI thread.
        connect(display, &CDisplayWidget::sig_deviceMessage, tree,
                [tree](COMMAND_MSG msg) { tree->OnDeviceMessage(&msg); }, Qt::QueuedConnection);
    }

    HANDLE_HOST host;
    host.poster = this;
    host.relay = this;
    host.liveView = display;
    host.alarmPages = alarmPages;
    m_handle.SetHost(host);
    // A record that comes with its request is the answer to an earlier command; one without is a
    // notification. OnCommandResult takes the request first, the reverse of the order here. The
    // lambda holds the handle by reference, so the handle must exist for as long as the hub can
    // call it.
    m_hub.SetReceiver(hub::Receiver::RealPlayHandle, [&handle](const COMMAND_MSG& record, const COMMAND_MSG* request) {
        if (request != nullptr)
            handle.OnCommandResult(*request, record);
        else
            handle.OnNotify(record);
    });
}

// The display and the handle hold pointers to this object as their poster and relay, so both are
// reset before it goes. The display then drops its reconnect requests instead of posting them
// through a dead object.
CLiveLink::~CLiveLink()
{
    if (m_display != nullptr) {
        m_display->SetPoster(nullptr);
        m_display->SetConfigureHandle(nullptr);
    }
    m_handle.SetHost(HANDLE_HOST());
}

void CLiveLink::AttachConfigureHandle(CConfigureHandle& configure)
{
    if (m_display != nullptr)
        m_display->SetConfigureHandle(&configure);
}

int CLiveLink::PostCommand(COMMAND_MSG* msg)
{
    return m_hub.PostCommand(msg);
}

// Kind 0 is a live cell; any other kind goes out as the alarm window signal, which the constructor
// connects to nothing.
void CLiveLink::ResetWnd(int window, int kind)
{
    if (kind == live::kLiveWindowKind)
        emit sig_resetWnd(window);
    else
        emit sig_resetAlarmWnd(window);
}

// The kind is not sorted here, unlike in ResetWnd; it travels with the text and the display's slot
// receives it.
void CLiveLink::SetWndTitle(int window, int kind, const QString& text)
{
    emit sig_setWndTitle(window, kind, text);
}

void CLiveLink::SetWndMessage(int window, int kind, const QString& text)
{
    emit sig_setWndMessage(window, kind, text);
}

void CLiveLink::SetWndBtnState(int window, int button, bool state)
{
    emit sig_setWndBtnState(window, button, state);
}

void CLiveLink::RefreshWndBtnStatus(int window)
{
    emit sig_refreshWndStatus(window);
}

void CLiveLink::FreshRtMonitor(int window)
{
    // The main window is looked up on each call and may be absent; the call is then dropped. The
    // other calls to it below follow the same rule.
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->FreshRtMonitor(window);
}

void CLiveLink::SetActiveWnd(int window)
{
    emit sig_setActiveWnd(window);
}

// One relay call serves two kinds of tree node: with alarmOut non-zero, channel is passed on as
// the number of an alarm output, otherwise as a video channel. The unnamed argument is not used.
void CLiveLink::SetChannelImage(void* treeItem, int channel, int icon, int, int alarmOut)
{
    if (alarmOut != 0)
        emit sig_setAlarmOutImage(treeItem, channel, icon);
    else
        emit sig_setChannelImage(treeItem, channel, icon);
}

void CLiveLink::SetDevImage(void* treeItem, int icon, int)
{
    emit sig_setDevImage(treeItem, icon);
}

void CLiveLink::CreateDevChannelItem(void* treeItem, int devId, int channels, int, int)
{
    emit sig_createDevChannelItem(treeItem, devId, channels);
}

void CLiveLink::StartReconnectTimer()
{
    emit sig_startReconnectTimer();
}

// The playback window's device list is filled by the playback window itself.
void CLiveLink::InsertDeviceToPlaybackDlg(int, int) {}
void CLiveLink::DelGroupDevFromPlaybackDlg(int, int, int) {}

void CLiveLink::UpdateDevice(int devId)
{
    emit sig_updateDevice(devId);
}

void CLiveLink::ShowTipMessage(const QString& text, int showFlag)
{
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->ShowTipMessage(text, showFlag != 0);
}

// The tree's refresh is only queued here, while the main window is called directly on the caller's
// thread, so it may hear of the login before the tree has been refreshed.
void CLiveLink::NotifyDeviceLogined(int devId)
{
    emit sig_updateDevice(devId);
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->NotifyDeviceLogined(devId);
}

void CLiveLink::InsertAlarmInfo(COMMAND_MSG msg)
{
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->InsertAlarmInfo(msg);
}

void CLiveLink::InsertOperateInfo(COMMAND_MSG msg)
{
    if (hub::IMainWindow* main = hub::GetMainWindow())
        main->InsertOperateInfo(msg);
}
