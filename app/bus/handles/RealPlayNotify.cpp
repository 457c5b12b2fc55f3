// Notifications for the live-view handle, on the dispatch thread: device states, open results,
// closed streams, linkage jobs, recording states, low disk and snapshots.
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
#include "app/core/ResultTip.h"
#include "app/core/util/FixedText.h"
#include "app/store/AlarmLinkRule.h"
#include "app/store/LocalRecordIndex.h"

#include "SDK/include/AdapterInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QDebug>

#include <cstring>
#include <mutex>

using namespace handles;

namespace {
const char* const kDiskFullTip =
    "Tip.The disk is full,so all the handle record is stoped,please remove the files in the disk!";

// An index entry of a local file, zeroed, then filled.
KD_Record_Result_Info IndexEntry(const DEVICE_INFO& device, int picture, int type, int channel,
                                 int start, int end, const QString& path, qint64 bytes)
{
    // The casts narrow picture, type and channel to one byte each, so values above 255 would not
    // survive. Fields that are not assigned here stay zero from the memset.
    KD_Record_Result_Info entry;
    std::memset(&entry, 0, sizeof entry);
    entry.DeviceId = device.ID;
    entry.bPicture = static_cast<unsigned char>(picture);
    entry.RecordType = static_cast<unsigned char>(type);
    entry.Channel = static_cast<unsigned char>(channel);
    entry.StartTime = start;
    entry.EndTime = end;
    CopyFixedText(entry.FileName, path.toUtf8().constData());
    // The size is kept in KiB, rounded down: 2047 bytes become 1, and a file under 1024 bytes
    // becomes 0.
    entry.FileSize = static_cast<int>(bytes / 1024);
    // strnlen bounds the read to the device's own array, so an address that fills it without a
    // terminator is not read past its end.
    CopyFixedText(entry.DeviceAddress, 64, device.Adress, strnlen(device.Adress, sizeof device.Adress));
    return entry;
}
}  // namespace

// Routes one notification by its code. The result is 0 for handled and unknown codes alike; only a
// linkage job passes its own result on, which is -1 when the job can't be taken.
int CRealPlayHandle::OnNotify(const COMMAND_MSG& msg)
{
    switch (msg.Code) {
    case NOTIFY_LOGIN_STATE:
        OnDeviceState(msg);
        break;
    case NOTIFY_OPEN_VIDEO_RESULT:
        OnOpenResult(msg);
        break;
    case NOTIFY_ALARM_LINK_JOB:
        return OnLinkageJob(msg);
    case NOTIFY_STREAM_CLOSED:
        OnStreamClosed(msg);
        break;
    case NOTIFY_LOCAL_RECORD_STOPPED:
        OnRecordState(msg);
        break;
    case NOTIFY_DISK_SPACE_LOW:
        OnDiskLow();
        break;
    case NOTIFY_CAPTURE_RESULT:
        OnCaptureResult(msg);
        break;
    default:
        break;
    }
    return 0;
}

// Settles one open request that SendOpen posted. The result code is in SubType, the window in
// Param2 and the open mode in Param5, whereas the request carried the window in Param6 and the
// mode in Param1. It first marks the channel as answered, then checks that the window still shows
// it, and then either reports the failure or finishes the window's title and tree icon.
void CRealPlayHandle::OnOpenResult(const COMMAND_MSG& msg)
{
    const bool alarm = msg.Param5 == kOpenAlarmVideo;
    const int kind = alarm ? kAlarmKind : kLiveKind;
    const int window = msg.Param2;
    CPlayWndInfo* record = alarm ? AlarmWnd(window) : LiveWnd(window);
    const int result = msg.SubType;

    // SendOpen clears laseOpenBack for a user's open and refuses the next user open of that
    // channel while it is 0. Any result must set it again, failures and results for an unknown
    // window included, so this runs before the early returns.
    const QString key = ChannelKey(msg.DeviceID, msg.Channel);
    CHANNEL_PLAY_STATE play;
    if (m_center.GetChannelPlayState(key, play)) {
        play.laseOpenBack = 1;
        m_center.SetChannelPlayState(key, play);
    }
    if (record == nullptr)
        return;

    // A unique_lock is used so that it can be released by hand before the title, message and icon
    // calls to the relay below.
    std::unique_lock<std::recursive_mutex> lock(m_context.WndLock());
    // Between the request and its result the window may have been closed or given another channel.
    // The record then belongs to someone else and must not be changed by this result.
    if (!record->IsShowing(msg.DeviceID, msg.Channel)) {
        qDebug("some thing error this should not be happen!");
        if (result == 0) {
            // The stream is open now for a window that has moved on: close it again.
            COMMAND_MSG close = NewCommand(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST);
            // Device and channel come from the message, because the record no longer names this
            // stream; PostCloseWindow would close what the window shows now.
            close.DeviceID = msg.DeviceID;
            close.Channel = msg.Channel;
            close.SubType = record->nWndNo;
            close.Param2 = record->nOpenMode;
            close.Param3 = WindowKeyOf(record);
            Post(close);
        }
        return;
    }
    if (result != 0) {
        const QString text = GetResultTip(msg);
        // For this result the record is reset only if another window of the same kind already
        // holds the same stream. With no such window the record stays as it is, and just the
        // message is shown.
        if (result == kStreamTypeOpen) {
            const int count = alarm ? core::kAlarmWndCount : core::kLiveWndCount;
            for (int n = 0; n < count; ++n) {
                CPlayWndInfo* other = alarm ? AlarmWnd(n) : LiveWnd(n);
                if (other != record && other->IsSameStream(*record)) {
                    record->Reset();
                    break;
                }
            }
        } else if (!record->bReconnecting) {
            record->Reset();
        }
        lock.unlock();
        if (m_host.relay != nullptr)
            m_host.relay->SetWndMessage(window, kind, text);
        return;
    }
    // From here on the stream is open. Clearing the flag means that a later failed open resets the
    // window again, as for an ordinary one.
    record->bReconnecting = false;
    if (!alarm && record->nWndNo == m_context.m_nActiveLiveWnd && m_host.relay != nullptr)
        m_host.relay->RefreshWndBtnStatus(record->nWndNo);
    if (alarm)
        record->tAlarmStart = static_cast<uint32_t>(m_clock.now());
    CDeviceRef device(m_center, record->nDevID);
    if (!device)
        return;
    const QString title = QStringLiteral("%1:%2").arg(device.DisplayName(),
                                                       m_center.GetChannelName(record->nDevID, record->nChannelNo));
    record->strTitle = title;
    // Copied while the lock is held, since the record may change as soon as it is released.
    const int channel = record->nChannelNo;
    lock.unlock();
    if (m_host.relay != nullptr) {
        // A device with a single node is given the playing icon, others the online icon.
        // OnStreamClosed uses the matching pair, online and idle, when the stream ends.
        m_host.relay->SetChannelImage(device->TreeItem, channel, device.SingleNode() ? kIconPlaying : kIconOnline,
                                      device.SingleNode(), 0);
        m_host.relay->SetWndTitle(window, kind, title);
    }
}

// Reacts to a device coming online or dropping. The state is read from the data center, not from
// the message, so a late notice acts on what holds now. An offline notice with a nonzero Param5
// gets the full treatment: logout, release, marking windows for reconnection and an alarm line.
void CRealPlayHandle::OnDeviceState(const COMMAND_MSG& msg)
{
    const int devId = msg.DeviceID;
    if (m_center.GetDeviceState(devId) == core::kDeviceOnline) {
        if (m_host.relay != nullptr) {
            m_host.relay->InsertDeviceToPlaybackDlg(devId, 0);
            m_host.relay->UpdateDevice(devId);
        }
        AnnounceLogin(devId, false);
    } else {
        // Forgetting the device lets its next online notice announce the login again.
        ForgetLogin(devId);
        CDeviceRef device(m_center, devId);
        if (device) {
            if (msg.Param5 != 0) {
                COMMAND_MSG logout = NewCommand(CMD_LOGOUT_DEVICE, MSG_KIND_NOTIFY);
                logout.DeviceID = devId;
                // Param5 is passed on in the same field that CloseDeviceAndLogout fills with the
                // login handle.
                logout.Param5 = msg.Param5;
                logout.SubType = kReconnectLogout;
                Post(logout);
                ReleaseDevice(devId);
                int reopen = 0;
                {
                    // Only live windows opened by the user are marked; tour windows and alarm
                    // windows are left out. The mark makes OnOpenResult keep the window's record
                    // when an open fails. The count is taken under the lock so that the relay can
                    // be called after it is released.
                    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
                    for (int n = 0; n < core::kLiveWndCount; ++n) {
                        CPlayWndInfo* record = LiveWnd(n);
                        if (record->nOpenMode == kOpenByUser && record->nDevID == devId) {
                            record->bReconnecting = true;
                            ++reopen;
                        }
                    }
                }
                if (m_host.relay != nullptr) {
                    // The timer call is made once per marked window, so three marked windows give
                    // three calls.
                    for (int i = 0; i < reopen; ++i)
                        m_host.relay->StartReconnectTimer();
                    // This record is never posted: code and kind are 0, and it only carries the
                    // device, the alarm type and the time to the alarm list.
                    COMMAND_MSG line = NewCommand(0, 0);
                    line.SubType = kAlarmDisconnect;
                    line.DeviceID = devId;
                    line.Param5 = static_cast<int32_t>(m_clock.now());
                    m_host.relay->InsertAlarmInfo(line);
                }
            }
            // This and the playback list update also run when Param5 is 0, but only for a device
            // that the data center still knows.
            if (m_host.alarmPages != nullptr)
                m_host.alarmPages->PostAllAlarmMiss(devId);
            if (m_host.relay != nullptr)
                m_host.relay->DelGroupDevFromPlaybackDlg(devId, device->OrgID, 1);
        }
    }
    // The live view gets the message in each case, online, offline or unknown device, and after
    // the work above is done.
    if (m_host.liveView != nullptr)
        m_host.liveView->OnDeviceMessage(msg);
}

// For device 7, a login reply inserts 7 and notifies; the state notice that follows finds 7 in the
// set and returns. After ForgetLogin(7) the next notice inserts it again and notifies. The mutex
// covers only the set, so the relay is called without it.
void CRealPlayHandle::AnnounceLogin(int devId, bool replied)
{
    {
        std::lock_guard<std::mutex> lock(m_announcedMutex);
        // A login reply always announces; the state notice that follows it does not again.
        if (!m_announced.insert(devId).second && !replied)
            return;
    }
    if (m_host.relay != nullptr)
        m_host.relay->NotifyDeviceLogined(devId);
}

// Erasing an id that is not in the set does nothing, so repeated offline notices do no harm.
void CRealPlayHandle::ForgetLogin(int devId)
{
    std::lock_guard<std::mutex> lock(m_announcedMutex);
    m_announced.erase(devId);
}

// Empties the windows that showed a closed stream. It works in two passes: under the window lock
// the records are reset and their numbers collected, then the relay is told without the lock.
// Without a relay the records are still reset.
void CRealPlayHandle::OnStreamClosed(const COMMAND_MSG& msg)
{
    const QString text = GetResultTip(msg);
    // The channel of this notice is in Param5, not in the Channel field.
    const int channel = msg.Param5;
    QList<int> live;
    QList<int> alarm;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        for (int n = 0; n < core::kLiveWndCount; ++n) {
            if (LiveWnd(n)->IsShowing(msg.DeviceID, channel)) {
                // Reset comes right after the match, so the number is the only thing left to
                // identify the window in the second pass.
                LiveWnd(n)->Reset();
                live << n;
            }
        }
        for (int n = 0; n < core::kAlarmWndCount; ++n) {
            if (AlarmWnd(n)->IsShowing(msg.DeviceID, channel)) {
                AlarmWnd(n)->Reset();
                alarm << n;
            }
        }
    }
    if (m_host.relay == nullptr)
        return;
    for (int n : live) {
        m_host.relay->ResetWnd(n, kLiveKind);
        m_host.relay->FreshRtMonitor(n);
        m_host.relay->SetWndMessage(n, kLiveKind, text);
    }
    for (int n : alarm) {
        m_host.relay->ResetWnd(n, kAlarmKind);
        m_host.relay->SetWndMessage(n, kAlarmKind, text);
    }
    CDeviceRef device(m_center, msg.DeviceID);
    if (device)
        m_host.relay->SetChannelImage(device->TreeItem, channel, device.SingleNode() ? kIconOnline : kIconIdle,
                                      device.SingleNode(), 0);
}

// Handles the start or the end of an alarm's linked actions. The message holds only a key, in its
// Channel field, and Param1, where 1 means start; the details come from the job stored in the
// context. Taking the job comes first, so it is used up even if there are no alarm pages to show
// it.
int CRealPlayHandle::OnLinkageJob(const COMMAND_MSG& msg)
{
    ALARM_LINK_JOB job;
    if (m_context.TakeLinkageJob(msg.Channel, &job) != 0)
        return -1;
    const bool start = msg.Param1 == 1;
    bool popDialog = false;
    bool popEmap = false;
    // Both flags are copied out of the configuration first, so no page is called from inside the
    // read.
    m_center.GetConfig().Read([&](const CONFIG_INFO& c) {
        popDialog = c.alarm.bPopDialog;
        popEmap = c.alarm.bPopEmap;
        return 0;
    });
    IAlarmPages* pages = m_host.alarmPages;
    if (pages != nullptr && pages->HasAlarmVideoDlg()) {
        if (start && popDialog)
            pages->ShowAlarmVideoDlg();
        // The linked video is opened on each start; the popDialog setting only decides whether the
        // dialog is brought up before it.
        if (start)
            pages->OpenAlarmLinkVideo(job);
        // The map is told of both the start and the end, with Param1 saying which, while the map
        // window pops up only on a start and only if configured.
        if (job.pRule && job.pRule->Emap != 0) {
            if (start && popEmap)
                pages->ShowEmap();
            // The job's fourth field is the alarm type: type 0 is an alarm input.
            pages->PostEmapAlarm(job.nDevID, job.nChannel, job.nChannelType != kAlarmSensor ? 1 : 0,
                                 msg.Param1);
        }
    }
    // The job is consumed whatever was done with it.
    job.pRule.reset();
    return 0;
}

// Takes the end of a recording file. A rotated file means that the recording goes on in another
// one, so the channel still counts as recording; any other SubType means it has stopped. The
// state, the window and its button are updated first, then the finished file is indexed or
// deleted.
void CRealPlayHandle::OnRecordState(const COMMAND_MSG& msg)
{
    CPlayWndInfo* record = nullptr;
    CDeviceRef device(m_center, msg.DeviceID);
    if (!device)
        return;
    const bool recording = msg.SubType == kRecordRotated;
    // LiveRecordState reads this value, so it decides what the record-all and toggle requests do
    // next.
    m_center.SetManualRecordState(ChannelKey(msg.DeviceID, msg.Channel), recording ? 1 : 0);
    // These defaults stand when no live window shows the channel: the icon is then the online one,
    // even if recording goes on, and window -1 skips the button update.
    int icon = kIconOnline;
    int window = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        record = m_context.FindLiveWnd(msg.DeviceID, msg.Channel);
        if (record != nullptr) {
            record->bRecording = recording;
            icon = recording ? kIconRecording : kIconPlaying;
            window = record->nWndNo;
        }
    }
    if (window >= 0 && m_host.relay != nullptr) {
        m_host.relay->SetWndBtnState(window, 1, recording);
        m_host.relay->FreshRtMonitor(window);
    }
    if (!recording && msg.SubType == kRecordDiskFull && m_host.relay != nullptr)
        m_host.relay->ShowTipMessage(TranslateKey(kDiskFullTip), 1);

    // The directory is in Text2 and the file name in Text1.
    const QString path = QString::fromUtf8(FixedTextString(msg.Text2).c_str()) + QLatin1Char('/') +
                         QString::fromUtf8(FixedTextString(msg.Text1).c_str());
    const QFileInfo file(path);
    if (file.exists()) {
        // The size must exceed the minimum; a file of exactly that size is deleted. Without an
        // index a larger file simply stays on disk.
        if (file.size() > kRecordKeepMinBytes) {
            if (m_host.recordIndex != nullptr)
                m_host.recordIndex->InsertRecord(IndexEntry(*device, 0, kManualRecordType, msg.Channel,
                                                            msg.Param5, msg.Param6, path, file.size()));
        } else {
            // Too short to play: nothing worth keeping was written.
            QFile::remove(path);
        }
    }
    // A released recording leaves the tree icon as it is.
    if (msg.SubType != kRecordReleased)
        SetTreeIcon(device, msg.Channel, icon);
}

// Passes false as the second argument, whereas CheckSpaceAndRecord passes true and measures the
// free space again straight afterwards.
void CRealPlayHandle::OnDiskLow()
{
    if (m_host.recordIndex != nullptr)
        m_host.recordIndex->StartRecycle(kRecycleLarge, false);
}

// Adds a finished snapshot to the index. A failed capture, an unknown device or a file that is not
// on disk leaves the index unchanged.
void CRealPlayHandle::OnCaptureResult(const COMMAND_MSG& msg)
{
    if (msg.Result != 0)
        return;
    CDeviceRef device(m_center, msg.DeviceID);
    if (!device)
        return;
    // Here Text1 holds the whole path, unlike in OnRecordState, where the directory comes
    // separately.
    const QString path = QString::fromUtf8(FixedTextString(msg.Text1).c_str());
    const QFileInfo file(path);
    if (!file.exists() || m_host.recordIndex == nullptr)
        return;
    // Two capture reasons share one index type; any other reason is stored under its own number.
    const int type = msg.SubType == kCaptureReasonA || msg.SubType == kCaptureReasonB ? kSnapshotIndexType
                                                                                          : msg.SubType;
    // A snapshot has a single moment, so Param5 serves as both start and end time.
    m_host.recordIndex->InsertRecord(
        IndexEntry(*device, 1, type, msg.Channel, msg.Param5, msg.Param5, path, file.size()));
}
