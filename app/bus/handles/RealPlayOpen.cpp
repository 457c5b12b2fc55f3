// Opening and closing live video, and logging devices out with their windows.
#include "app/bus/handles/RealPlayHandle.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/HandleText.h"
#include "app/bus/handles/WindowKeys.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"

#include <QDebug>

#include <mutex>

using namespace handles;

// Fills the open request used in both paths: OpenVideo parks it until the device is logged in,
// SendOpen posts it at once. The stream type is in SubType and the open mode in Param1.
COMMAND_MSG CRealPlayHandle::BuildOpenRecord(int devId, int channel, int streamType, int window,
                                             int openMode, const CPlayWndInfo* record) const
{
    COMMAND_MSG msg = NewCommand(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY);
    msg.DeviceID = devId;
    msg.Channel = channel;
    msg.SubType = streamType;
    msg.Param1 = openMode;
    msg.Param3 = WindowKeyOf(record);
    msg.Param4 = NativeHandleOf(record);
    msg.Param6 = window;
    return msg;
}

// Opens a channel in a window, logging the device in first if needed. A window that is already
// live is closed first, even if it shows the same channel. What follows depends on the device:
// without a login handle and not offline, the request is parked and a login posted; with a handle
// and online, it is sent; in any other state nothing more happens.
void CRealPlayHandle::OpenVideo(int devId, int channel, int streamType, int window, int openMode)
{
    CPlayWndInfo* record = WndForMode(window, openMode);
    // A window outside the grid has no record: nothing is parked or posted for it.
    if (record == nullptr)
        return;
    bool playing = false;
    {
        // The lock covers just this read; CloseVideoInWindow takes it again for the close.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        playing = record->nState == kWndLive;
    }
    if (playing)
        CloseVideoInWindow(window, openMode);
    // The mouse function goes back to normal before the device is looked up, so this holds even if
    // the open then fails.
    if (m_host.liveView != nullptr)
        m_host.liveView->SetFunctionParam(window, kNormalMouseFunction);

    CDeviceRef device(m_center, devId);
    if (!device)
        return;
    const int state = m_center.GetDeviceState(devId);
    if (device->LoginHandle == 0 && state != core::kDeviceOffline) {
        const COMMAND_MSG open = BuildOpenRecord(devId, channel, streamType, window, openMode, record);
        // Parking comes before the login is posted, because the login record has to carry the id
        // under which the open request waits. The window's record is not filled until SendOpen
        // runs.
        const int parkedId = SaveContext(open);
        COMMAND_MSG login = NewCommand(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST);
        login.DeviceID = devId;
        login.Channel = openMode == kOpenByTour ? 1 : 0;
        login.ContextID = parkedId;
        Post(login);
        return;
    }
    if (device->LoginHandle != 0 && state == core::kDeviceOnline)
        SendOpen(device, channel, streamType, window, openMode, record);
}

// Posts an open request unless the channel is already open with this stream type, or a user's
// earlier open is still unanswered. The window's record is filled only if the request goes out.
void CRealPlayHandle::SendOpen(CDeviceRef& device, int channel, int streamType, int window,
                               int openMode, CPlayWndInfo* record)
{
    const int devId = device->ID;
    const QString key = ChannelKey(devId, channel);
    CHANNEL_PLAY_STATE play;
    m_center.GetChannelPlayState(key, play);
    // The state's second field holds the stream type the channel is open with.
    const bool otherStream = play.status != 0 && play.OpenMode != streamType;
    // With status 0 and laseOpenBack 0, a user's open is dropped while a tour's open is sent. With
    // status 1 and stream 0 open, a request for stream 0 is dropped, but one for stream 1 goes out
    // if laseOpenBack is 1 or the mode is not the user's.
    const bool send = (play.status == 0 || otherStream) &&
                      (play.laseOpenBack == 1 || openMode != kOpenByUser);
    qDebug() << "bOpenSend:" << send << "status:" << play.status << " laseOpenBack:"
             << play.laseOpenBack << " subType:" << openMode;
    if (!send)
        return;
    COMMAND_MSG open;
    {
        // The record must name the device and channel before the request is posted: OnOpenResult
        // compares them with the result and closes the stream again if they differ.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        open = BuildOpenRecord(devId, channel, streamType, window, openMode, record);
        record->nDevID = devId;
        record->nChannelNo = channel;
        record->nRealPlayType = streamType;
        record->nPlayStatus = 1;
        record->nState = kWndLive;
        // With an AudioChannel of 4, channels 0 to 3 get the flag and channel 4 does not.
        record->nOpenMode = openMode;
        // The low-channel flag: the channel lies below the device's second capability int.
        record->bHasAudio = channel < device->AudioChannel;
    }
    // Cleared before the post. The result arrives on another thread and sets it to 1; clearing it
    // afterwards could overwrite that answer and block the user's next opens of the channel.
    if (openMode == kOpenByUser) {
        play.laseOpenBack = 0;
        m_center.SetChannelPlayState(key, play);
    }
    Post(open);
}

// Reads everything from the record, so it has to run before Reset, and the callers hold the window
// lock across both. Param1 tells whether the window was recording.
void CRealPlayHandle::PostCloseWindow(const CPlayWndInfo& record)
{
    COMMAND_MSG msg = NewCommand(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST);
    msg.DeviceID = record.nDevID;
    msg.Channel = record.nChannelNo;
    msg.SubType = record.nWndNo;
    msg.Param1 = record.bRecording ? 1 : 0;
    msg.Param2 = record.nOpenMode;
    msg.Param3 = WindowKeyOf(&record);
    Post(msg);
}

// Does not check whether the window is live; OpenVideo does so before it calls.
void CRealPlayHandle::CloseVideoInWindow(int window, int openMode)
{
    CPlayWndInfo* record = WndForMode(window, openMode);
    if (record == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    PostCloseWindow(*record);
    record->Reset();
}

// The same channel may be shown in several windows, and each one gets its own close request.
void CRealPlayHandle::CloseVideoByChannel(int devId, int channel)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    // One index runs over both grids, live windows first: with 64 live windows, n = 63 is the last
    // live one and n = 64 is alarm window 0.
    for (int n = 0; n < core::kLiveWndCount + core::kAlarmWndCount; ++n) {
        CPlayWndInfo* record = n < core::kLiveWndCount ? LiveWnd(n) : AlarmWnd(n - core::kLiveWndCount);
        if (record != nullptr && record->IsShowing(devId, channel)) {
            PostCloseWindow(*record);
            record->Reset();
        }
    }
}

// Empties all windows of the device and posts one request for the whole device instead of one per
// window. When no window showed it, nothing is posted and the result is false, so a caller that
// wants a logout has to post it itself.
bool CRealPlayHandle::CloseDeviceVideos(int devId, uint8_t logoutAfter)
{
    bool showed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        for (int n = 0; n < core::kLiveWndCount + core::kAlarmWndCount; ++n) {
            CPlayWndInfo* record = n < core::kLiveWndCount ? LiveWnd(n) : AlarmWnd(n - core::kLiveWndCount);
            if (record != nullptr && record->nDevID == devId) {
                record->Reset();
                showed = true;
            }
        }
    }
    if (showed) {
        COMMAND_MSG msg = NewCommand(CMD_CLOSE_DEVICE_VIDEO, MSG_KIND_REQUEST);
        msg.DeviceID = devId;
        // The Channel field carries the logout flag here, not a channel.
        msg.Channel = logoutAfter;
        Post(msg);
    }
    return showed;
}

void CRealPlayHandle::LogoutDevice(int devId)
{
    {
        CDeviceRef device(m_center, devId);
        // If windows were open, the close request already carries the logout, so a separate logout
        // is posted only when CloseDeviceVideos returns false. A device without a login handle
        // gets neither, but its talk is stopped all the same.
        if (device && device->LoginHandle != 0 && !CloseDeviceVideos(devId, 1)) {
            COMMAND_MSG msg = NewCommand(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY);
            msg.DeviceID = devId;
            Post(msg);
        }
    }
    StopTalk(devId);
}

// Needs no device lookup: the handle and protocol come from the caller, so it does not depend on
// the data center still holding the device. Exactly one record is posted, a close with logout if
// any window showed the device, else a plain logout.
void CRealPlayHandle::CloseDeviceAndLogout(int devId, int loginHandle, int protocolId)
{
    bool showed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        for (int n = 0; n < core::kLiveWndCount + core::kAlarmWndCount; ++n) {
            const bool live = n < core::kLiveWndCount;
            const int number = live ? n : n - core::kLiveWndCount;
            CPlayWndInfo* record = live ? LiveWnd(number) : AlarmWnd(number);
            if (record == nullptr || record->nDevID != devId)
                continue;
            record->Reset();
            showed = true;
            if (m_host.relay != nullptr)
                m_host.relay->ResetWnd(number, live ? kLiveKind : kAlarmKind);
        }
    }
    COMMAND_MSG msg = NewCommand(showed ? CMD_CLOSE_DEVICE_VIDEO : CMD_LOGOUT_DEVICE,
                                showed ? MSG_KIND_REQUEST : MSG_KIND_NOTIFY);
    msg.DeviceID = devId;
    msg.Param5 = loginHandle;
    msg.SubType = protocolId;
    // The same logout flag that CloseDeviceVideos puts in this field.
    if (showed)
        msg.Channel = 1;
    Post(msg);
}
