// Replies to the live-view handle's requests, on the dispatch thread: closes, device closes,
// records, window swaps, logins (which resume the parked opens) and talk starts.
#include "app/bus/handles/RealPlayHandle.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/util/FixedText.h"

#include <mutex>

using namespace handles;

namespace {
// The tree-icon state of a channel that no window shows any more.
int ClosedIcon(const CDeviceRef& device)
{
    // SetTreeIcon draws a single-node device on its device item, so closing the view returns that
    // item to online, not idle.
    return device.SingleNode() ? kIconOnline : kIconIdle;
}
}  // namespace

// Picks the handler by the reply's code. Device, channel and window mostly come from the request
// being answered; the swap reads its two windows from the reply itself. Other codes are ignored,
// and the return value is 0 either way.
int CRealPlayHandle::OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    switch (reply.Code) {
    case CMD_CLOSE_VIDEO_BY_WND:
        OnCloseWindowReply(request);
        break;
    case CMD_CLOSE_DEVICE_VIDEO:
        OnCloseDeviceReply(request, reply);
        break;
    case CMD_SWAP_VIDEO:
        OnExchangeReply(reply);
        break;
    case CMD_START_LOCAL_RECORD:
    case CMD_STOP_LOCAL_RECORD:
        OnRecordReply(request);
        break;
    case CMD_LOGIN_DEVICE:
        OnLoginReply(request, reply);
        break;
    case CMD_START_TALK:
        // A failed start clears the talking device; a successful one leaves the value as it
        // stands.
        if (reply.Result != 0)
            m_context.m_nTalkingDevice = 0;
        break;
    default:
        break;
    }
    return 0;
}

// A single-node device shows its state on the device item and the channel number is ignored;
// otherwise the icon goes to the channel's item below it.
void CRealPlayHandle::SetTreeIcon(CDeviceRef& device, int channel, int icon)
{
    if (m_host.relay == nullptr)
        return;
    if (device.SingleNode())
        m_host.relay->SetDevImage(device->TreeItem, icon, 1);
    else
        m_host.relay->SetChannelImage(device->TreeItem, channel, icon, 0, 0);
}

void CRealPlayHandle::OnCloseWindowReply(const COMMAND_MSG& request)
{
    // The tree item is read through this reference. If the device is gone, the method ends before
    // any window is reset.
    CDeviceRef device(m_center, request.DeviceID);
    if (!device)
        return;
    CHANNEL_PLAY_STATE play;
    const bool known = m_center.GetChannelPlayState(ChannelKey(request.DeviceID, request.Channel), play);
    if (m_host.relay == nullptr)
        return;
    // The icon falls back only when the channel has no play state or its status is 0, so a channel
    // still playing in another window keeps its icon.
    if (!known || play.status == 0)
        m_host.relay->SetChannelImage(device->TreeItem, request.Channel, ClosedIcon(device),
                                      device.SingleNode(), 0);
    const int window = request.SubType;
    // Window numbers count within two separate sets, and Param2 tells which one is meant. The
    // lookup then keeps a number without a window record from reaching the relay.
    if (request.Param2 == kOpenAlarmVideo && AlarmWnd(window) != nullptr)
        m_host.relay->ResetWnd(window, kAlarmKind);
    else if (request.Param2 != kOpenAlarmVideo && LiveWnd(window) != nullptr)
        m_host.relay->ResetWnd(window, kLiveKind);
}

void CRealPlayHandle::OnCloseDeviceReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    // A failed close keeps the device logged in.
    if (reply.Result != 0)
        return;
    if (m_host.relay != nullptr) {
        // Held over the whole scan, so code that takes this lock cannot change a window's state
        // between the test and the reset.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        for (int n = 0; n < core::kLiveWndCount; ++n)
            if (LiveWnd(n)->nState == kWndIdle)
                m_host.relay->ResetWnd(n, kLiveKind);
    }
    // A non-zero Channel in a device close asks for a logout to follow. It is posted only here,
    // after the close has succeeded, and carries over the request's Param5 and SubType.
    if (request.Channel != 0) {
        COMMAND_MSG logout = NewCommand(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY);
        logout.DeviceID = request.DeviceID;
        logout.Param5 = request.Param5;
        logout.SubType = request.SubType;
        Post(logout);
    }
}

void CRealPlayHandle::OnRecordReply(const COMMAND_MSG& request)
{
    // Start and stop replies share this path: the data center's record state decides what is
    // shown, not the reply's code or result.
    const bool recording = m_center.GetManualRecordState(ChannelKey(request.DeviceID, request.Channel)) != 0;
    int icon = kIconOnline;
    int channel = request.Channel;
    if (CPlayWndInfo* record = LiveWnd(request.ContextID)) {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        record->bRecording = recording;
        // Recording outranks playing. When a recording stops in a window that is still live, the
        // icon goes back to playing; in a window that is not live, to online.
        icon = recording ? kIconRecording : (record->nState == kWndLive ? kIconPlaying : kIconOnline);
        channel = record->nChannelNo;
    }
    {
        // The window lock is already released here, and this block ends the device reference
        // before the relay refreshes the monitor.
        CDeviceRef device(m_center, request.DeviceID);
        if (device)
            SetTreeIcon(device, channel, icon);
    }
    if (m_host.relay != nullptr)
        m_host.relay->FreshRtMonitor(request.ContextID);
}

void CRealPlayHandle::OnExchangeReply(const COMMAND_MSG& reply)
{
    // In a swap reply, DeviceID and Param5 hold the two window numbers.
    const int a = reply.DeviceID;
    const int b = reply.Param5;
    CPlayWndInfo* first = LiveWnd(a);
    CPlayWndInfo* second = LiveWnd(b);
    if (first == nullptr || second == nullptr || m_host.relay == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    // Each test looks at the opposite window, because that is the state about to move in. With a =
    // 0, b = 3 and nPlayStatus 1 only in window 0, window 0 is reset and window 3 is not.
    if (second->nPlayStatus != 1)
        m_host.relay->ResetWnd(a, kLiveKind);
    if (first->nPlayStatus != 1)
        m_host.relay->ResetWnd(b, kLiveKind);
    // The records stay in place and only their state is exchanged, through a temporary copy. Both
    // copies happen under the window lock, so no other holder of it sees the same state in two
    // windows.
    CPlayWndInfo swap(-1);
    swap.CopyState(*first);
    first->CopyState(*second);
    second->CopyState(swap);
    m_host.relay->SetActiveWnd(b);
    // The titles are read after the exchange, so each window gets the title that came with its new
    // state.
    m_host.relay->SetWndTitle(a, kLiveKind, first->strTitle);
    m_host.relay->SetWndTitle(b, kLiveKind, second->strTitle);
}

void CRealPlayHandle::LogOperation(const QString& text)
{
    if (m_host.relay == nullptr)
        return;
    COMMAND_MSG line = NewCommand(0, 0);
    line.SubType = kOperationLogLine;
    line.Param5 = static_cast<int32_t>(m_clock.now());
    // The temporary UTF-8 array lives until the end of this statement, which is long enough for
    // the copy.
    CopyFixedText(line.Text1, text.toUtf8().constData());
    m_host.relay->InsertOperateInfo(line);
}

void CRealPlayHandle::OnLoginReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    {
        // The block ends this reference before ResumeParked, which may open a video on the same
        // device.
        CDeviceRef device(m_center, request.DeviceID);
        if (device) {
            const QString deviceText = TranslateKey("Oper.Device") + QLatin1Char('[') +
                                       device.DisplayName() + QLatin1Char(']');
            const QString success = deviceText + TranslateKey("Tip.Login success");
            const int single = device.SingleNode();
            // There are three outcomes. kLoginNow builds the tree items and announces the login;
            // any other result with a zero LoginHandle is a failure; any other result with a
            // handle means the device is logged in anyway, so only the success line is written.
            if (reply.Result == kLoginNow) {
                if (m_host.relay != nullptr) {
                    // Protocol 3 devices report a second channel count in the first capability int.
                    const int second = device->DevFac == 3 ? device->AlarmOutChannel : 0;
                    m_host.relay->CreateDevChannelItem(device->TreeItem, device->ID, device->TotalChannel,
                                                       second, single);
                    m_host.relay->SetDevImage(device->TreeItem, kIconOnline, single);
                    m_host.relay->InsertDeviceToPlaybackDlg(device->ID, 0);
                }
                AnnounceLogin(device->ID, true);
                LogOperation(success);
            } else if (device->LoginHandle == 0) {
                // Tour logins fail quietly: the tour tries again on its own.
                if (request.Channel != 1)
                    LogOperation(deviceText + TranslateKey("Tip.Login error"));
            } else {
                LogOperation(success);
            }
        }
    }
    // Called even when the login failed or the device is gone, so that the parked request is still
    // taken.
    ResumeParked(request, reply);
}

void CRealPlayHandle::ResumeParked(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    COMMAND_MSG parked;
    // ContextID 0 means that nothing was parked. The record is taken before the login result is
    // checked, so a failed login does not leave it waiting.
    if (request.ContextID == 0 || TakeContext(request.ContextID, &parked) != 0)
        return;
    if ((reply.Result != kLoginNow && reply.Result != kLoginAlready) || parked.Code != CMD_OPEN_VIDEO)
        return;
    // User and tour opens start again with their original arguments. An alarm open goes to the
    // alarm pages, and is dropped if their video dialog no longer exists.
    if (parked.Param1 == kOpenByUser || parked.Param1 == kOpenByTour) {
        OpenVideo(parked.DeviceID, parked.Channel, parked.SubType, parked.Param6, parked.Param1);
    } else if (parked.Param1 == kOpenAlarmVideo && m_host.alarmPages != nullptr &&
               m_host.alarmPages->HasAlarmVideoDlg()) {
        m_host.alarmPages->OpenWndVideo(parked.DeviceID, parked.Channel, parked.Param7, parked.Param6,
                                        parked.Param5 != 0,
                                        QString::fromUtf8(FixedTextString(parked.Text1).c_str()),
                                        parked.Param2);
    }
}
