/*
 * Each policy is handled by the state of its window's record: an idle window is opened, one
 * already on the same camera gets a new countdown, and one on another camera is closed first.
 * Opens and closes leave as COMMAND_MSG records through the post seam, while the window record
 * changes here at once, under the recursive window lock. A device without a login handle takes
 * another path: its open record is parked and a login request carries the parked id. Both close
 * passes pick windows with IsCounting and end them through CloseAlarmLinkVideoInside.
 */
#include "app/alarm/AlarmLinkOpener.h"

#include "app/alarm/AlarmConstants.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/WindowKeys.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/util/CodeMaps.h"
#include "app/core/util/FixedText.h"
#include "app/store/AlarmLinkRule.h"

#include <QtDebug>

#include <mutex>
#include <utility>

using namespace alarms;

namespace {

// The braces zero the whole record, so callers fill in just the fields their command uses.
COMMAND_MSG NewRecord(int code, int kind)
{
    COMMAND_MSG msg{};
    msg.Code = code;
    msg.Kind = kind;
    return msg;
}

// The start value is the answer whenever the mapping leaves reason untouched.
int AlarmCaptureReason(int alarmType, int start)
{
    int reason = start;
    AlarmTypeToCaptureReason(alarmType, &reason, true);
    return reason;
}

// A start of 0 means that no countdown runs. OpenWndVideo stores the stay time but no start, so
// the passes skip a window until its start is set.
bool IsCounting(const CPlayWndInfo& w)
{
    return w.nOpenMode == kAlarmWindowKind && w.tAlarmStart != 0;
}

}  // namespace

CAlarmLinkOpener::CAlarmLinkOpener(CAppContext& context, CDataCenter& center, ALARM_LINK_SEAMS seams)
    : m_context(context), m_center(center), m_seams(std::move(seams))
{
}

// Without a clock this gives 0, which IsCounting reads as no countdown.
int64_t CAlarmLinkOpener::Now() const
{
    return m_seams.now ? m_seams.now() : 0;
}

// The pointer leads to the caller's local record and is valid only during the call.
void CAlarmLinkOpener::Post(COMMAND_MSG& msg)
{
    if (m_seams.post)
        m_seams.post(&msg);
}

// The job's device is only checked for existence; the cameras come from the policies. A result of
// 0 means the policies were walked, not that each one opened a picture.
int CAlarmLinkOpener::OpenAlarmLinkVideo(const ALARM_LINK_JOB& job)
{
    CAlarmLinkRule* rule = job.pRule.get();
    if (rule == nullptr)
        return -1;
    CDeviceRef device(m_center, job.nDevID);
    if (!device)
        return -1;
    // The job's fourth field holds the source's channel type; the rule knows the alarm type.
    const int alarmType = rule->GetAlarmType();
    if (rule->Sound != 0 && m_seams.playSound)
        m_seams.playSound(alarmType);
    const bool snapshot = rule->Capture != 0;
    ALARM_LINK_POLICY policy;
    for (int more = rule->FirstPolicy(policy); more == 0; more = rule->NextPolicy(policy)) {
        bool validWindow = false;
        {
            std::unique_lock<std::recursive_mutex> lock(m_context.WndLock());
            CPlayWndInfo* w = m_context.GetAlarmWndInfo(policy.window);
            if (w != nullptr) {
                validWindow = true;
                if (w->nState == 0) {
                    // OpenWndVideo takes the lock itself. If this level were still held, its own
                    // unlock would not free the recursive mutex, and the open would be posted with
                    // the lock held.
                    lock.unlock();
                    OpenLinkPolicyVideo(policy, policy.window, snapshot, alarmType);
                } else if (w->IsShowing(policy.DevID, policy.Channel)) {
                    qDebug("The alarm wnd is open and is same with the one that you want to open");
                    // The countdown starts again with this policy's stay time: a 20 second stay
                    // begun at 100 and renewed at 115 now lasts through 135.
                    w->tAlarmStart = static_cast<uint32_t>(Now());
                    w->nAlarmStay = static_cast<uint32_t>(policy.stayTime);
                    lock.unlock();
                    if (snapshot)
                        CaptureAlarmPicture(policy, alarmType);
                } else {
                    // This locks the same mutex a second time, which works only because it is
                    // recursive.
                    CloseAlarmLinkVideoInside(policy.window);
                    lock.unlock();
                    OpenLinkPolicyVideo(policy, policy.window, snapshot, alarmType);
                }
            }
        }
        // A Prepoint of 0 means no preset. The decoder link below does not depend on validWindow,
        // so a policy whose window has no record still reaches it.
        if (validWindow && policy.Prepoint != 0) {
            COMMAND_MSG ptz = NewRecord(CMD_PTZ_OTHER, MSG_KIND_REQUEST);
            ptz.Channel = policy.Channel;
            ptz.SubType = kPresetSubType;
            ptz.Param1 = policy.Prepoint;
            ptz.DeviceID = policy.DevID;
            Post(ptz);
        }
        if (policy.Decoder != 0 && m_seams.linkDecoder)
            m_seams.linkDecoder(policy.DevID, policy.Channel, policy.Decoder, policy.DecoderChanner);
    }
    return 0;
}

int CAlarmLinkOpener::OpenLinkPolicyVideo(const ALARM_LINK_POLICY& policy, int window, bool snapshot, int alarmType)
{
    return OpenWndVideo(policy.DevID, policy.Channel, policy.stayTime, window, snapshot, QString(),
                        AlarmCaptureReason(alarmType, kOpenDefaultReason));
}

// Every path returns 0, so the result does not tell whether the video was opened, parked or
// dropped.
int CAlarmLinkOpener::OpenWndVideo(int devId, int channel, int stay, int window, bool snapshot, const QString& text,
                                   int reason)
{
    std::unique_lock<std::recursive_mutex> lock(m_context.WndLock());
    CloseAlarmLinkVideoInside(window);
    CPlayWndInfo* w = m_context.GetAlarmWndInfo(window);
    if (w == nullptr)
        return 0;
    CDeviceRef device(m_center, devId);
    if (!device)
        return 0;
    COMMAND_MSG open = NewRecord(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY);
    open.Channel = channel;
    open.SubType = device->bIp >= kCloudAddressKind ? kSubStream : kMainStream;
    open.Param1 = kAlarmWindowKind;
    open.Param2 = reason;
    open.Param3 = WindowKeyOf(w);
    open.Param4 = NativeHandleOf(w);
    open.DeviceID = devId;
    open.Param5 = snapshot ? 1 : 0;
    open.Param6 = window;
    if (device->LoginHandle != 0) {
        // The record is filled under the lock and before the open is posted, so the next policy
        // that looks at this window finds it taken.
        w->nDevID = devId;
        w->nChannelNo = channel;
        w->nPlayStatus = 1;
        w->nState = 1;
        w->nOpenMode = kAlarmWindowKind;
        w->nRealPlayType = kMainStream;
        w->nAlarmStay = static_cast<uint32_t>(stay);
        lock.unlock();
        if (snapshot && m_seams.startRecycle)
            m_seams.startRecycle();
        Post(open);
        return 0;
    }
    // The window record stays unclaimed while the login is pending, so the stay time has to travel
    // in the parked record.
    lock.unlock();
    open.Param7 = stay;
    if (!text.isEmpty())
        CopyFixedText(open.Text1, text.toUtf8().constData());
    const int parked = m_seams.park ? m_seams.park(open) : 0;
    COMMAND_MSG login = NewRecord(CMD_LOGIN_DEVICE, MSG_KIND_REQUEST);
    login.DeviceID = devId;
    // The parked id ties the login to the waiting open; it is 0 when no park seam is set.
    login.ContextID = parked;
    Post(login);
    return 0;
}

int CAlarmLinkOpener::CaptureAlarmPicture(const ALARM_LINK_POLICY& policy, int alarmType)
{
    COMMAND_MSG capture = NewRecord(CMD_CAPTURE, MSG_KIND_NOTIFY);
    capture.Channel = policy.Channel;
    capture.SubType = AlarmCaptureReason(alarmType, 0);
    capture.Param1 = kAlarmWindowKind;
    capture.DeviceID = policy.DevID;
    Post(capture);
    return 0;
}

// Only a window in state 1 is closed; for a missing or idle one this does nothing and still
// returns 0.
int CAlarmLinkOpener::CloseAlarmLinkVideoInside(int window)
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* w = m_context.GetAlarmWndInfo(window);
    if (w == nullptr || w->nState != 1)
        return 0;
    // The channel, device and window key are read from the window record, so the message must be
    // filled before Reset.
    COMMAND_MSG close = NewRecord(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST);
    close.Channel = w->nChannelNo;
    close.SubType = window;
    close.Param1 = 0;
    close.Param2 = kAlarmWindowKind;
    close.Param3 = WindowKeyOf(w);
    close.DeviceID = w->nDevID;
    Post(close);
    w->Reset();
    qDebug("CAlarmVideoDlg::CloseAlarmLinkVideoInside  %d\n", window);
    return 0;
}

void CAlarmLinkOpener::CloseExpired()
{
    const uint32_t now = static_cast<uint32_t>(Now());
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < kAlarmWindows; ++n) {
        const CPlayWndInfo* w = m_context.GetAlarmWndInfo(n);
        // The comparison is strict: with start 100 and stay 20 the window remains at 120 and
        // closes at 121.
        if (w != nullptr && IsCounting(*w) && now - w->tAlarmStart > w->nAlarmStay)
            CloseAlarmLinkVideoInside(n);
    }
}

void CAlarmLinkOpener::CloseCounting()
{
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    for (int n = 0; n < kAlarmWindows; ++n) {
        const CPlayWndInfo* w = m_context.GetAlarmWndInfo(n);
        if (w != nullptr && IsCounting(*w))
            CloseAlarmLinkVideoInside(n);
    }
}
