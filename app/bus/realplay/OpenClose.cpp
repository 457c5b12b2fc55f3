// Opening, closing, exchanging and releasing live streams, and the channels' play states.
#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/realplay/RealPlayConstants.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/util/DebugPrint.h"

namespace {

// The mask bit of an open mode; mode 0 counts as a live window, and a mode beyond the mask's
// width has no bit.
int OpenModeBit(int mode)
{
    // Negative modes land here as well, so the shift below is at least 0.
    if (mode < realplay::kOpenModeLive)
        mode = realplay::kOpenModeLive;
    // Mode 3 gives 1 << 2 = 4, the tour bit. Mode 32 gives 0, which neither matches nor changes a
    // channel's mask.
    return mode <= 31 ? static_cast<int>(1u << (mode - 1)) : 0;
}

// Turns the session's open error into the result the GUI gets: 0 stays ok, -11202 becomes -12
// through the table, and an error without a row becomes the general failure -1.
int OpenResult(int sessionResult)
{
    if (sessionResult == 0)
        return realplay::kResultOk;
    for (const realplay::OpenErrorMap& row : realplay::kOpenErrors) {
        if (row.error == sessionResult)
            return row.result;
    }
    return realplay::kResultFailed;
}

// Releases a data-center device reference at scope end.
struct DeviceRef {
    DEVICE_INFO* device;
    ~DeviceRef()
    {
        if (device != nullptr)
            device->Release();
    }
};

}  // namespace

void CRealPlayMdl::HandleOpenVideo(const MODULE_MSG& msg)
{
    // Filled before the first check, so each early exit only has to set SubType. Param5 hands the
    // requested open mode back, and Param2 returns the request's Param6 unchanged.
    MODULE_MSG answer{};
    answer.Code = NOTIFY_OPEN_VIDEO_RESULT;
    answer.Channel = msg.Channel;
    answer.Param2 = msg.Param6;
    answer.DeviceID = msg.DeviceID;
    answer.Param5 = msg.Param1;

    // The reference lasts until the handler returns, on every path. It is declared before the
    // lock, so on leaving, the lock is released first and the device after it.
    const DeviceRef device{m_env.center->FindDevice(msg.DeviceID)};
    if (device.device == nullptr) {
        answer.SubType = realplay::kResultUnknownDevice;
        Notify(answer);
        return;
    }
    if (m_env.center->GetDeviceState(msg.DeviceID) != core::kDeviceOnline) {
        answer.SubType = realplay::kResultOffline;
        Notify(answer);
        return;
    }
    void* window = ResolveWindow(msg.Param3);
    if (window == nullptr) {
        answer.SubType = realplay::kResultFailed;
        Notify(answer);
        return;
    }

    // Held to the end of the handler, because the session pointer is used again for the snapshot
    // after the result has been sent.
    CSessionTable::Lock lock = m_sessions.Acquire();
    const std::string key = CSessionTable::Key(msg.DeviceID, msg.Channel);
    CRealPlaySession* session = m_sessions.FindSession(lock, key);
    // A session whose open then fails stays in the table, and the next open of the channel finds
    // it and tries again.
    if (session == nullptr)
        session = m_sessions.AddSession(lock, key, NewSession(msg.DeviceID, msg.Channel));
    answer.SubType = OpenInSession(session, msg, window);
    Notify(answer);

    // Runs after the result notification, so the GUI hears of the open before the snapshot. Param5
    // asks for the snapshot and Param2 is its capture reason.
    if (answer.SubType == realplay::kResultOk && msg.Param5 != 0) {
        CaptureAndAnnounce(session, msg.DeviceID, msg.Channel, msg.Param2, CaptureFormat());
    }
}

// Joins a stream that is already running, or starts one when the handle is 0. When joining, the
// request's stream type is ignored and the window shows the stream as it was opened. The caller
// holds the session-table lock.
int CRealPlayMdl::OpenInSession(CRealPlaySession* session, const MODULE_MSG& msg, void* window)
{
    const QString key = QString::fromStdString(CSessionTable::Key(msg.DeviceID, msg.Channel));
    const int bit = OpenModeBit(msg.Param1);
    // Going through uint32_t stops sign extension: -1 becomes 0xFFFFFFFF rather than a 64-bit
    // value with all bits set.
    const auto nativeWindow = static_cast<uintptr_t>(static_cast<uint32_t>(msg.Param4));
    if (session->StreamHandle() != 0) {
        DebugPrint("the channel is already opened so just copy the video data\n");
        CHANNEL_PLAY_STATE state;
        m_env.center->GetChannelPlayState(key, state);
        // With mask 5 (live and tour), another live open has bit 1 and is refused, while another
        // tour open has bit 4 and goes on to add its window.
        if ((state.StreamMask & bit) != 0 && (state.StreamMask & bit) != realplay::kTourModeBit) {
            DebugPrint("This type of video is opened\n");
            return realplay::kResultModeShown;
        }
        state.StreamMask |= bit;
        m_env.center->SetChannelPlayState(key, state);
        session->AddWindow(window, nativeWindow);
        return realplay::kResultOk;
    }
    session->SetStreamType(msg.SubType);
    const int result = session->OpenVideo(window, nativeWindow);
    // Stored only after a successful open; a refused one leaves the channel's play state as it
    // was. The mask starts with this mode's bit alone.
    if (result == 0)
        m_env.center->SetChannelPlayState(key, CHANNEL_PLAY_STATE{1, msg.SubType, bit, 1});
    return OpenResult(result);
}

// Closes one window of a channel, and the whole session once no stream is left. Failures return
// before any reply is made here; the success path sends its own reply and returns 0.
int CRealPlayMdl::HandleCloseVideoByWndNo(const MODULE_MSG& msg)
{
    void* window = ResolveWindow(msg.Param3);
    if (window == nullptr)
        return realplay::kResultFailed;
    CSessionTable::Lock lock = m_sessions.Acquire();
    const std::string key = CSessionTable::Key(msg.DeviceID, msg.Channel);
    CRealPlaySession* session = m_sessions.FindSession(lock, key);
    if (session == nullptr)
        return realplay::kResultFailed;
    DebugPrint("HandleCloseVideoByWndNo %d:%d", msg.Channel, msg.Param3);

    // Has to be worked out before CloseVideo, which takes the window away. A recording ends with
    // the last window, or earlier when Param1 is not 0; otherwise it goes on for the windows that
    // remain.
    const bool lastWindow = session->GetWindowCount() == 1 && session->HasWindow(window);
    if ((msg.Param1 != 0 || lastWindow) && session->IsRecording()) {
        session->StopRecord();
        NotifyRecordStopped(*session, realplay::kRecordStopRequested);
    }
    session->CloseVideo(window);
    // A handle of 0 after the close means the stream ended with this window. Removing the session
    // destroys it, so from here on only the ids in the message may be used.
    if (session->StreamHandle() == 0) {
        m_sessions.RemoveSession(lock, key);
        ClearPlayState(msg.DeviceID, msg.Channel);
    } else {
        // Only the closed window's open mode leaves the mask.
        const int mode = msg.Param2 == 0 ? realplay::kOpenModeLive : msg.Param2;
        // 7 holds the bits of the three modes, 1, 2 and 4. Closing an alarm window (mode 2) keeps
        // 7 & ~2 = 5, so a mask of 3 becomes 1. A mode outside 1 to 3 takes none of the three
        // away.
        int keep = 7;
        if (mode >= realplay::kOpenModeLive && mode <= realplay::kOpenModeTour)
            keep = 7 & ~OpenModeBit(mode);
        const QString stateKey = QString::fromStdString(key);
        CHANNEL_PLAY_STATE state;
        m_env.center->GetChannelPlayState(stateKey, state);
        state.StreamMask &= keep;
        m_env.center->SetChannelPlayState(stateKey, state);
    }
    lock.unlock();
    Answer(msg, realplay::kResultOk);
    return 0;
}

int CRealPlayMdl::HandleCloseVideoByCamera(const MODULE_MSG& msg)
{
    CSessionTable::Lock lock = m_sessions.Acquire();
    CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel));
    if (session == nullptr)
        return realplay::kResultFailed;
    // A session with port -1 is left untouched, yet the request is still answered with ok.
    if (session->Port() != -1) {
        DebugPrint("HandleCloseVideoByCamera,%d:%d", msg.DeviceID, msg.Channel);
        if (session->IsRecording()) {
            session->StopRecord();
            NotifyRecordStopped(*session, realplay::kRecordStopRequested);
        }
        // Closes the stream for every window; the session stays for the next open.
        session->CloseVideo(nullptr);
        ClearPlayState(msg.DeviceID, msg.Channel);
    }
    lock.unlock();
    Answer(msg, realplay::kResultOk);
    return 0;
}

int CRealPlayMdl::HandleCloseDeviceVideos(const MODULE_MSG& msg)
{
    // Takes the session-table lock itself, and the mutex is not recursive, so a caller must not
    // hold it. The answer is ok even when the device had no open stream.
    CloseDeviceStreams(msg.DeviceID, realplay::kRecordStopRequested);
    Answer(msg, realplay::kResultOk);
    return 0;
}

// Does the same work as the device close request, but recordings are reported as ended by a
// release and no reply is sent.
void CRealPlayMdl::HandleReleaseDevice(const MODULE_MSG& msg)
{
    CloseDeviceStreams(msg.DeviceID, realplay::kRecordStopReleased);
}

void CRealPlayMdl::CloseDeviceStreams(int deviceId, int reason)
{
    CSessionTable::Lock lock = m_sessions.Acquire();
    // Keys are gathered first because erasing a map entry inside the loop over that map would
    // invalidate the loop's iterator. Sessions of the device without an open stream are skipped
    // and stay in the table.
    std::vector<std::string> closed;
    for (const auto& entry : m_sessions.Sessions(lock)) {
        CRealPlaySession& session = *entry.second;
        if (session.DeviceId() != deviceId || session.StreamHandle() == 0)
            continue;
        if (session.IsRecording()) {
            session.StopRecord();
            // Sent after StopRecord and before the session is removed, since the message is filled
            // from the session's own recording data.
            NotifyRecordStopped(session, reason);
        }
        session.CloseVideo(nullptr);
        closed.push_back(entry.first);
    }
    for (const std::string& key : closed) {
        m_sessions.RemoveSession(lock, key);
        m_env.center->SetChannelPlayState(QString::fromStdString(key), CHANNEL_PLAY_STATE{});
    }
}

// Swaps the windows of two channels, which may belong to different devices. Both window keys must
// resolve before either session is touched, so a bad key cannot leave half a swap.
int CRealPlayMdl::HandleExchangeWindow(const MODULE_MSG& msg)
{
    void* windowA = ResolveWindow(msg.Param3);
    void* windowB = ResolveWindow(msg.Param4);
    if (windowA == nullptr || windowB == nullptr)
        return realplay::kResultFailed;
    CSessionTable::Lock lock = m_sessions.Acquire();
    // This request uses the fields differently: Channel and Param1 are the first device id and
    // channel, SubType and Param2 the second. A side without a session is skipped, so a picture
    // can move to an empty window.
    if (CRealPlaySession* a = m_sessions.FindSession(lock, CSessionTable::Key(msg.Channel, msg.Param1)))
        a->ReplaceWindow(windowA, windowB);
    if (CRealPlaySession* b = m_sessions.FindSession(lock, CSessionTable::Key(msg.SubType, msg.Param2)))
        b->ReplaceWindow(windowB, windowA);
    lock.unlock();
    Answer(msg, realplay::kResultOk);
    return 0;
}
