// Replies to playback starts and stops, which the playback page hands over on the dispatch thread.
#include "app/bus/handles/PlaybackHandle.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/ResultTip.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/util/FixedText.h"

#include <QFile>

#include <mutex>

namespace {
// Row states handed to the page's download list.
constexpr int kStatusWaiting = 0;
constexpr int kStatusDownloading = 1;
constexpr int kStatusFailed = 4;
// The start result that the download list shows with its own tip.
constexpr int kDownloadRefused = -10;

// Values of a request's SubType. They also tell which store holds the key: the file modes use play
// infos, the time modes playback parameters.
constexpr int kByFile = 0;
constexpr int kByTime = 1;
constexpr int kDownloadFile = 2;
constexpr int kDownloadTime = 3;
}  // namespace

int CPlaybackHandle::OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    // The reply's code picks the branch, but the play id, mode and windows are read from the
    // request.
    if (reply.Code == CMD_START_PLAYBACK)
        OnStartReply(request, reply);
    else if (reply.Code == CMD_STOP_PLAYBACK)
        OnStopReply(request);
    return 0;
}

void CPlaybackHandle::OnStartReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    const int key = request.Channel;
    const int mode = request.SubType;
    if (mode == kDownloadFile || mode == kDownloadTime) {
        // A started download keeps its store entry. A failed one loses the entry and the file
        // named in the request.
        if (reply.Result == 0) {
            if (m_page != nullptr)
                m_page->FlushDownLoadStatus(key, kStatusDownloading, TranslateKey("Playback.Down Loading"));
            return;
        }
        if (mode == kDownloadFile)
            m_store.RemovePlayInfo(key);
        else
            m_store.RemovePlaybackParam(key);
        if (m_page != nullptr) {
            // -10 is below zero too, so it has to be tested first. A result of -3, for example,
            // puts the row back to waiting.
            if (reply.Result == kDownloadRefused)
                m_page->FlushDownLoadStatus(key, kStatusFailed, GetResultTip(reply));
            else if (reply.Result < 0)
                m_page->FlushDownLoadStatus(key, kStatusWaiting, TranslateKey("Playback.Waiting"));
        }
        // Only the file exactly as named goes; an empty name names nothing.
        const std::string name = FixedTextString(request.Text1);
        if (!name.empty())
            QFile::remove(QString::fromUtf8(name.c_str()));
        return;
    }
    int window = -1;
    if (mode == kByTime) {
        PLAYBACK_PARAM param;
        // A stop reply removes these parameters, so a start reply that comes after it finds
        // nothing and changes no window.
        if (m_store.GetPlaybackParam(key, &param) != 0)
            return;
        window = param.nWindow;
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        CPlayWndInfo* record = Wnd(window);
        // The wait for the start is over whether it succeeded or failed.
        if (record != nullptr)
            record->bWaitStart = false;
        if (reply.Result != 0) {
            // The window may have moved on to another play by now. If play 20 fails while the
            // record already holds 21, the record stays and just the parameters of 20 are dropped.
            // The partner is checked in the same way, while the record still holds its pointer.
            if (record != nullptr && record->nSessionID == key) {
                if (record->pPartner != nullptr && record->pPartner->nSessionID == key)
                    record->pPartner->Reset();
                record->Reset();
            }
            m_store.RemovePlaybackParam(key);
        }
    } else if (mode == kByFile) {
        Series_Play_Info_t info;
        if (m_store.GetPlayInfo(key, &info) != 0)
            return;
        window = info.nWindow;
        // A successful start by file needs no change to the record, so the window lock is taken
        // for a failure alone.
        if (reply.Result != 0) {
            std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
            CPlayWndInfo* record = Wnd(window);
            if (record != nullptr && record->nSessionID == key) {
                if (record->pPartner != nullptr && record->pPartner->nSessionID == key)
                    record->pPartner->Reset();
                record->Reset();
            }
            m_store.RemovePlayInfo(key);
        }
    } else {
        return;
    }
    // The window lock of either branch has been released by this point.
    EmitActive(window);
}

void CPlaybackHandle::PlayFollowUp(const COMMAND_MSG& request)
{
    // Param5 is the store key of the series to play next, with 0 for none. A non-zero Param1
    // suppresses it.
    if (request.Param5 == 0 || request.Param1 != 0)
        return;
    Series_Play_Info_t next;
    // The series is already stored under its id, so it is played as a continuation and not as a
    // new series.
    if (m_store.GetPlayInfo(request.Param5, &next) == 0)
        PlaybackLocalFile(next, false);
}

void CPlaybackHandle::OnStopReply(const COMMAND_MSG& request)
{
    const int key = request.Channel;
    const int mode = request.SubType;
    // Downloads occupy no window, so only the two playback modes reset buttons, for both windows
    // named in the request.
    if ((mode == kByFile || mode == kByTime) && m_page != nullptr) {
        m_page->ResetWndBtnStatus(request.Param6);
        m_page->ResetWndBtnStatus(request.Param2);
    }
    if (mode == kByFile || mode == kDownloadFile) {
        // A file stop that names device 0 keeps its entry and starts no follow-up.
        if (request.DeviceID != 0) {
            // The ended play's entry goes first. The follow-up is looked up under its own key, so
            // it is not affected unless both keys are equal.
            m_store.RemovePlayInfo(key);
            PlayFollowUp(request);
        }
    } else if (mode == kByTime || mode == kDownloadTime) {
        m_store.RemovePlaybackParam(key);
        PlayFollowUp(request);
    }
}
