// What the device tree asks of the display: channels opened, switched or closed, whole devices
// and groups opened across the windows, and the device entries of its menu.
#include "app/live/DisplayWidget.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ProtocolIds.h"
#include "app/live/ChannelRule.h"
#include "app/live/LiveConstants.h"
#include "app/live/WindowWalk.h"

#include <mutex>

// The device is held only from FindDevice to Release, so the address kind is copied out in
// between. A device that cannot be found gets the main stream.
int CDisplayWidget::StreamTypeFor(int devId) const
{
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return live::kMainStream;
    const int kind = device->bIp;
    device->Release();
    return live::StreamForAddressKind(kind);
}

// Gathers the facts of the click first, the channel's from the data center and the active window's
// under the lock, and lets PlanChannelClick choose. Questions and handle calls come after the lock
// is released, so a waiting prompt does not block threads that need the window records.
void CDisplayWidget::OpenChannel(int devId, int channel)
{
    const QString key = ChannelKey(devId, channel);
    live::CHANNEL_CLICK click;
    CHANNEL_PLAY_STATE play;
    // A stored play state alone is not enough: with status 0 the channel still counts as not
    // opened.
    click.opened = m_center.GetChannelPlayState(key, play) && play.status != 0;
    click.channelRecording = m_center.GetManualRecordState(key) != 0;
    int window = 0;
    int shown = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        window = m_context.m_nActiveLiveWnd;
        shown = m_context.m_nShownLiveWnds;
        if (const CPlayWndInfo* record = m_context.GetWndInfo(window)) {
            click.windowExists = true;
            click.windowRecording = record->bRecording;
            click.touring = m_context.m_runState.nTourRunning != 0 && record->nOpenMode == live::kTourOpenMode;
        }
    }
    const live::CHANNEL_PLAN plan = live::PlanChannelClick(click);
    if (plan.action == live::ChannelAction::Nothing)
        return;
    // Both questions are asked before anything changes, so a no to either leaves the windows as
    // they were.
    if (plan.askTour && !Confirm(live::kTourQuestion))
        return;
    if (plan.askRecord && !Confirm(live::kStopRecordQuestion))
        return;
    if (plan.action == live::ChannelAction::Close) {
        m_handle.CloseVideoByChannel(devId, channel);
        return;
    }
    m_handle.OpenVideo(devId, channel, StreamTypeFor(devId), window, live::kOpenByUser);
    // Moving the active window on lets the next channel open in the following window instead of
    // replacing this one.
    slot_setActiveWnd(live::NextActiveWindow(window, shown));
}

// Two switches share the codes: the first handles those that need only the device's id and
// returns, the second runs once the device was found. A code known to neither does nothing.
void CDisplayWidget::OnTreeMenu(int code, int devId, int channel)
{
    switch (code) {
    case live::kMenuMainStream:
    case live::kMenuSubStream:
        OpenOrSwitchStream(devId, channel, code == live::kMenuMainStream ? live::kMainStream : live::kSubStream);
        return;
    case live::kMenuSyncTime: {
        COMMAND_MSG msg{};
        msg.Code = CMD_SYNC_TIME;
        msg.Kind = MSG_KIND_NOTIFY;
        msg.DeviceID = devId;
        if (m_poster != nullptr)
            m_poster->PostCommand(&msg);
        return;
    }
    case live::kMenuLogout:
        m_handle.LogoutDevice(devId);
        return;
    case live::kMenuRefreshNames:
        if (m_configure != nullptr)
            m_configure->GetChannelName(devId);
        return;
    default:
        break;
    }
    // The rest need the device.
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    // Both values are copied before Release, because the pointer must not be used after it.
    const int channels = device->TotalChannel;
    const int protocol = device->DevFac;
    device->Release();
    switch (code) {
    case live::kMenuRemoteConfig:
        if (protocol != protocol::kJov)
            emit sig_ShowRemoteConfigure(devId);
        else if (m_configure != nullptr)
            m_configure->GetRemoteConfig(devId, 0, 0, nullptr, nullptr, 0);
        break;
    case live::kMenuTalk:
        ToggleTalk(devId);
        break;
    case live::kMenuOpenAllMain:
    case live::kMenuOpenAllSub:
        OpenAllChannels(devId, code == live::kMenuOpenAllMain ? live::kMainStream : live::kSubStream);
        break;
    case live::kMenuCloseAll:
        // Channels count from 0: a TotalChannel of 4 closes channels 0 to 3.
        for (int c = 0; c < channels; ++c)
            m_handle.CloseVideoByChannel(devId, c);
        break;
    default:
        break;
    }
}

void CDisplayWidget::LoginDevice(int devId)
{
    m_handle.LoginDevice(devId);
}

void CDisplayWidget::SetAlarmOutput(int devId, int index, int on)
{
    // Any nonzero `on` is sent as 1. Without a configure handle the request is dropped.
    if (m_configure != nullptr)
        m_configure->IoControl(devId, index, 1, static_cast<uint8_t>(on != 0 ? 1 : 0));
}

void CDisplayWidget::CloseChannelList(QVector<Video_Channel> channels)
{
    for (const Video_Channel& channel : channels)
        m_handle.CloseVideoByChannel(channel.DevID, channel.ChannelNo);
}

void CDisplayWidget::OpenChannelList(QVector<Video_Channel> channels, int streamType)
{
    if (channels.isEmpty())
        return;
    int shown = 0;
    int start = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        shown = m_context.m_nShownLiveWnds;
        start = m_context.m_nActiveLiveWnd;
    }
    // The grid only grows here: 9 channels with 4 windows shown ask for a new grid, while 3
    // channels leave the 4 windows in place. ChangeWndNum stores the new count in the context
    // before it returns, so it is read again instead of assumed to equal the list's size.
    if (shown < channels.size()) {
        ChangeWndNum(channels.size());
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        shown = m_context.m_nShownLiveWnds;
    }
    if (shown <= 0)
        return;
    // The start was read before the grid could change, so it is checked against the final count;
    // anything outside 0 to shown - 1 begins at window 0.
    if (start < 0 || start >= shown)
        start = 0;
    int window = start;
    for (const Video_Channel& channel : channels) {
        // Channels of devices that are gone or not logged in take no window.
        DEVICE_INFO* device = m_center.FindDevice(channel.DevID);
        if (device == nullptr)
            continue;
        const bool loggedIn = device->LoginHandle != 0;
        // Address kinds from kAddressCloud upward override the stream the caller asked for.
        const int stream = device->bIp >= core::kAddressCloud ? live::kSubStream : streamType;
        device->Release();
        if (!loggedIn)
            continue;
        // The channel is closed where it may already play before it opens in its new window.
        m_handle.CloseVideoByChannel(channel.DevID, channel.ChannelNo);
        m_handle.OpenVideo(channel.DevID, channel.ChannelNo, stream, window, live::kOpenByUser);
        window = live::NextActiveWindow(window, shown);
        // Reaching the first window again ends the walk, since further channels would replace the
        // ones just opened.
        if (window == start)
            break;
    }
}

// Asking for the stream that already plays closes the channel. Asking for the other one closes it
// and opens it with the new stream in the active window, which need not be the window it played
// in.
void CDisplayWidget::OpenOrSwitchStream(int devId, int channel, int streamType)
{
    const QString key = ChannelKey(devId, channel);
    CHANNEL_PLAY_STATE play;
    const bool opened = m_center.GetChannelPlayState(key, play) && play.status != 0;
    const bool channelRecording = m_center.GetManualRecordState(key) != 0;
    int window = 0;
    bool windowExists = false;
    bool windowRecording = false;
    bool touring = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        window = m_context.m_nActiveLiveWnd;
        if (const CPlayWndInfo* record = m_context.GetWndInfo(window)) {
            windowExists = true;
            windowRecording = record->bRecording;
            touring = record->nOpenMode == live::kTourOpenMode;
        }
    }
    // OpenMode is compared with the stream type and is meaningful only for an opened channel,
    // hence the test of `opened` first.
    if (opened && play.OpenMode == streamType) {
        if (channelRecording && !Confirm(live::kStopRecordQuestion))
            return;
        m_handle.CloseVideoByChannel(devId, channel);
        return;
    }
    // With nothing to close and no window to open in, the user is not asked anything.
    if (!opened && !windowExists)
        return;
    if (touring && !Confirm(live::kTourQuestion))
        return;
    // An opened channel is about to be closed, so its own recording counts as well as the active
    // window's. For a channel that is not open, only the window's recording is at stake.
    const bool askRecord = opened ? (channelRecording || windowRecording) : windowRecording;
    if (askRecord && !Confirm(live::kStopRecordQuestion))
        return;
    if (opened)
        m_handle.CloseVideoByChannel(devId, channel);
    if (windowExists)
        m_handle.OpenVideo(devId, channel, streamType, window, live::kOpenByUser);
}

// OnWndNumberChanged is called directly, so the context's shown count is current when this
// returns; the callers read it straight afterwards.
void CDisplayWidget::ChangeWndNum(int count)
{
    const int grid = live::GridForChannels(count);
    m_grid->SetShowWndNo(grid);
    OnWndNumberChanged(grid);
}

void CDisplayWidget::OpenAllChannels(int devId, int streamType)
{
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    const int channels = device->TotalChannel;
    device->Release();
    int shown = 0;
    int start = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        shown = m_context.m_nShownLiveWnds;
        start = m_context.m_nActiveLiveWnd;
    }
    if (shown < channels) {
        ChangeWndNum(channels);
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        shown = m_context.m_nShownLiveWnds;
    }
    const std::vector<int> windows = live::WalkWindows(start, shown, channels);
    // Channel c goes to windows[c]: a walk of 2, 3, 0 puts channel 0 in window 2, channel 1 in 3
    // and channel 2 in 0. The walk's length bounds the loop, not the channel count.
    for (size_t c = 0; c < windows.size(); ++c) {
        m_handle.CloseVideoByChannel(devId, static_cast<int>(c));
        m_handle.OpenVideo(devId, static_cast<int>(c), streamType, windows[c], live::kOpenByUser);
    }
    // back() needs a walk that is not empty; the window after the last one used becomes active.
    if (!windows.empty())
        slot_setActiveWnd(live::NextActiveWindow(windows.back(), shown));
}

