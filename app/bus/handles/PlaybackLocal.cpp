// Local record files played by the handle in the window's decode channel, one file after another,
// and the stop of whatever a window plays.
#include "app/bus/handles/PlaybackHandle.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/core/AppContext.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/DecodeChannel.h"

#include <QMetaObject>

#include <mutex>

using namespace handles;

// Works on its own copy of `info`. The session id set here and the file index advanced in
// OnFileEnd reach later calls only through the store. The window's old play is stopped before the
// new file is tried, so a failed open leaves the window stopped and returns false.
bool CPlaybackHandle::PlaybackLocalFile(Series_Play_Info_t info, bool newSeries)
{
    const int window = info.nWindow;
    bool result = false;
    CPlayWndInfo* record = Wnd(window);
    if (record != nullptr) {
        if (newSeries) {
            // A new series gets a fresh id and its own store entry. A follow-on file keeps the id
            // it came with, so OnFileEnd goes on counting in the same entry.
            info.nSessionId = m_context.NewRequestSeq();
            m_store.SetPlayInfo(info.nSessionId, &info);
        }
        StopWindow(window);
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        CDecodeChannel* channel = ChannelOf(record);
        // The index may lie one past the end, because OnFileEnd stores it that way after the last
        // file. An empty list fails here too.
        const bool hasEntry = info.nCurrentFile >= 0 && info.nCurrentFile < static_cast<int>(info.files.size());
        if (channel != nullptr && hasEntry &&
            channel->OpenFile(info.files[static_cast<size_t>(info.nCurrentFile)].FileName)) {
            m_store.SetPlayInfoPort(info.nSessionId, channel->PlayerId());
            channel->AddWindow(record->pSurface, record->hSurfaceWnd);
            result = channel->StartPlay(record->hSurfaceWnd);
            if (result) {
                // `this` comes back as the callback's user pointer, and FileEndCallback casts it
                // to exactly this class.
                channel->SetFileEndCallBack(&CPlaybackHandle::FileEndCallback, this);
                record->bSoundOn = true;
                record->nState = kWndLocalPlayback;
                record->nSessionID = info.nSessionId;
                record->nPlayStatus = 1;
                record->bHasAudio = true;
            }
        }
    }
    EmitActive(window);
    return result;
}

void CPlaybackHandle::FileEndCallback(int port, void* user)
{
    auto* handle = static_cast<CPlaybackHandle*>(user);
    if (handle == nullptr)
        return;
    // The player library's thread must not change windows and channels the GUI thread works on.
    QMetaObject::invokeMethod(handle, [handle, port] { handle->OnFileEnd(port); }, Qt::QueuedConnection);
}

void CPlaybackHandle::OnFileEnd(int port)
{
    // Playback ports run in window order, so with ports from 64 on, port 66 belongs to window 2.
    const int window = port - kPlaybackPortBase;
    CPlayWndInfo* record = Wnd(window);
    int partnerWindow = -1;
    Series_Play_Info_t info;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        if (record == nullptr || record->nState == kWndIdle)
            return;
        if (m_store.GetPlayInfo(record->nSessionID, &info) != 0)
            return;
        // Read before StopWindow below, which runs ResetPair on the record. -1 stands for no
        // partner.
        if (record->pPartner != nullptr)
            partnerWindow = record->pPartner->nWndNo;
    }
    // With three files, the end of index 1 gives 2, which plays. The end of index 2 gives 3, which
    // is stored but starts nothing.
    const int next = info.nCurrentFile + 1;
    m_store.ModifyPlayInfo(info.nSessionId, [next](Series_Play_Info_t& stored) { stored.nCurrentFile = next; });
    StopWindow(window);
    if (m_page != nullptr) {
        m_page->ResetWndBtnStatus(record->nWndNo);
        m_page->ResetWndBtnStatus(partnerWindow);
    }
    if (next < static_cast<int>(info.files.size())) {
        info.nCurrentFile = next;
        PlaybackLocalFile(info, false);
    }
}

void CPlaybackHandle::StopWindow(int window)
{
    CPlayWndInfo* record = Wnd(window);
    if (record == nullptr)
        return;
    std::unique_lock<std::recursive_mutex> lock(m_context.WndLock());
    // A device playback is stopped by a request under its play id, while a local one is shut down
    // on the spot. Any other state is left alone.
    if (record->nState == kWndDevicePlayback) {
        const int playId = record->nSessionID;
        if (record->bByTime)
            StopPlaybackByTime(playId, 0, 0);
        else
            StopPlaybackByFile(playId, 1, -1, 0, 0);
    } else if (record->nState == kWndLocalPlayback) {
        if (CDecodeChannel* channel = ChannelOf(record)) {
            // A negative window number turns into a huge index, so the one size check below
            // rejects it as well.
            const size_t index = static_cast<size_t>(record->nWndNo);
            if (index < m_clipRecording.size() && m_clipRecording[index]) {
                channel->StopDataRecord();
                m_clipRecording[index] = false;
            }
            channel->StopPlay();
            channel->CloseFile();
        }
        ResetPair(record);
    }
}

void CPlaybackHandle::StopAllWindows()
{
    for (int n = 0; n < core::kPlaybackWndCount; ++n)
        StopWindow(n);
    m_sync = false;
}
