// Replies and events of the playback module: each leaves the dispatch thread as one queued call
// and is handled on the GUI thread, in arrival order: query results and the time bar, the
// progress of playbacks and downloads, the next file of a list, stalls and seek replies.
#include "app/playback/PlayBackDlg.h"

#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/TimeBar.h"
#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/ResultTip.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/DownloadList.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/SearchRules.h"

#include <QDateTime>
#include <QMetaObject>

using namespace playback;

namespace {

// PostWndMessage treats a cell in this state as unused and blanks its message.
constexpr int kKindIdle = 0;
// Together with bByTime this state marks a cell that plays a device's records by time, and such a
// cell keeps a time bar of its own.
constexpr int kKindDevice = 2;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

void CPlayBackDlg::OnPlaybackReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    // The references belong to the caller on the dispatch thread, while the queued lambda runs
    // later on the GUI thread, so it must capture copies. Because the window is the context
    // object, Qt discards calls still queued when it is destroyed.
    const COMMAND_MSG req = request;
    const COMMAND_MSG rep = reply;
    QMetaObject::invokeMethod(this, [this, req, rep] { HandleReply(req, rep); }, Qt::QueuedConnection);
}

void CPlayBackDlg::OnPlaybackEvent(const COMMAND_MSG& notification)
{
    const COMMAND_MSG msg = notification;
    QMetaObject::invokeMethod(this, [this, msg] { HandleEvent(msg); }, Qt::QueuedConnection);
}

void CPlayBackDlg::ResetWndBtnStatus(int wnd)
{
    // Valid cells are 0 to 8; an index such as -1 or 9 is dropped here, so no slot has to check
    // it.
    if (wnd >= 0 && wnd < kCellCount)
        emit sig_ResetWndBtnStatus(wnd);
}

void CPlayBackDlg::FlushDownLoadStatus(int playId, int type, const QString& text)
{
    emit sig_FlushDownLoadStatus(static_cast<unsigned long>(playId), type, text);
}

void CPlayBackDlg::slot_FlushDownLoadStatus(unsigned long playId, int type, QString text)
{
    m_downloadList->SetTaskStatus(playId, type, text);
}

void CPlayBackDlg::PostWndMessage(int wnd, const QString& text)
{
    // The lock covers only the look at the record. The signal goes out after it is released, so a
    // directly connected slot does not run under the window lock.
    bool inUse = false;
    {
        CAppContext* context = CAppContext::GetInstance();
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        const CPlayWndInfo* record = context->GetPlaybackWndInfo(wnd);
        inUse = record != nullptr && record->nState != kKindIdle;
    }
    // An idle or missing cell gets an empty text, so a message that arrives after playback ended
    // clears the cell instead of lingering on it.
    emit sig_SetWndMessage(wnd, inUse ? text : QString());
}

void CPlayBackDlg::HandleReply(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    // The request's code picks the handler, since it tells which command is being answered. Codes
    // not listed are ignored.
    switch (request.Code) {
    case CMD_SEARCH_RECORD:
        OnQueryResult(request, reply);
        break;
    case CMD_START_PLAYBACK:
    case CMD_STOP_PLAYBACK:
        m_handle.OnCommandResult(request, reply);
        break;
    case CMD_SEEK_PLAYBACK:
        OnSeekReply(request);
        break;
    default:
        break;
    }
}

// A seek puts both the cell and its partner back to normal speed, but only the cell itself is
// marked as playing and released from waiting. Clearing bWaitStart lets OnPlaybackProgress show
// positions again; tLastSeek stays, so a by-file cell still sits out its quiet seconds.
void CPlayBackDlg::OnSeekReply(const COMMAND_MSG& request)
{
    const int wnd = request.Param6;
    const int partner = request.Param2;
    CAppContext* context = CAppContext::GetInstance();
    bool own = false;
    bool other = false;
    {
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        if (CPlayWndInfo* record = context->GetPlaybackWndInfo(wnd)) {
            record->nPlaySpeed = kSpeedNormal;
            record->nPlayStatus = 1;
            record->bWaitStart = false;
            own = true;
        }
        if (CPlayWndInfo* record = context->GetPlaybackWndInfo(partner)) {
            record->nPlaySpeed = kSpeedNormal;
            other = true;
        }
    }
    // The flags gathered under the lock decide what is emitted after it, so a cell without a
    // record causes no signal.
    if (own) {
        emit sig_SetSpeedInfo(wnd, kSpeedNormal);
        emit sig_SetWndBtnStatus(wnd, BTN_PLAY_PAUSE, 0);
    }
    if (other)
        emit sig_SetSpeedInfo(partner, kSpeedNormal);
}

// Gathers what is known about the query, lets DecideQueryReply choose, then carries out the
// choice. Apart from a stale reply, each outcome ends by starting the next query, so a failed or
// empty one does not halt a chain.
void CPlayBackDlg::OnQueryResult(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    const int queryId = request.Channel;
    KD_Record_Query_Info query;
    QUERY_REPLY facts;
    facts.queryStored = m_store.GetRecordQuery(queryId, &query) == 0;
    facts.queryId = queryId;
    facts.currentQueryId = m_devPanel->CurrentQueryId();
    facts.firstQueryId = m_devPanel->GetQueryId(0, false);
    facts.result = reply.Result;
    RECORD_LIST list;
    facts.listStored = m_store.GetRecordList(queryId, &list) == 0;
    facts.count = static_cast<int>(list.records.size());
    // This must come before the switch: ShowQueryResult compares the current cell with this device
    // and channel and draws the bar for this day.
    if (facts.queryStored) {
        m_lastQueryDevice = query.DeviceId;
        m_lastQueryChannel = query.Channel;
        m_lastQueryDay = QDateTime::fromSecsSinceEpoch(query.StartTime).date();
    }
    // Query and list are removed together, so neither stays behind without the other. The Empty,
    // Show and Keep branches leave them stored, and slot_chanelListChange can read such a list
    // again.
    auto drop = [this, queryId] {
        m_store.RemoveRecordQuery(queryId);
        m_store.RemoveRecordList(queryId);
    };
    switch (DecideQueryReply(facts)) {
    case QueryReplyAction::Missing:
        break;
    // A stale reply only cleans up and enables the search button; returning here keeps it from
    // starting the next query.
    case QueryReplyAction::Stale:
        drop();
        m_devPanel->EnableSearch(true);
        return;
    case QueryReplyAction::Failed:
        emit sig_Messagebox(Tr("System.Prompt"), Tr("Tip.Query Failed"));
        drop();
        break;
    case QueryReplyAction::NoList:
        drop();
        break;
    case QueryReplyAction::Empty:
        // Old rows and old spans both go before the message, so nothing of an earlier search seems
        // to belong to this one.
        emit sig_ClearSearchResult();
        ResetTimeBar();
        ShowTimeBar();
        emit sig_Messagebox(Tr("System.Prompt"), Tr(query.bPicture != 0 ? "Tip.No Picture" : "Tip.No record"));
        break;
    case QueryReplyAction::Show:
        ShowQueryResult(list);
        break;
    case QueryReplyAction::Keep:
        break;
    }
    m_devPanel->StartNextQuery();
}

// The rows are always sent out, but the time bar is redrawn only if it may show this list. The
// lock is held to the end because the cell's record is read and then written.
void CPlayBackDlg::ShowQueryResult(const RECORD_LIST& list)
{
    emit sig_ShowDevRecords(list);
    const int wnd = CurrentWnd();
    CAppContext* context = CAppContext::GetInstance();
    std::lock_guard<std::recursive_mutex> lock(context->WndLock());
    CPlayWndInfo* record = context->GetPlaybackWndInfo(wnd);
    const bool timeCell = record != nullptr && record->nState == kKindDevice && record->bByTime;
    // A by-time cell keeps the bar of what it plays. If it plays device 5 channel 0 and the list
    // is for device 5 channel 1, the rows appear and the bar stays as it is.
    if (timeCell && (record->nDevID != m_lastQueryDevice || record->nChannelNo != m_lastQueryChannel))
        return;
    ResetTimeBar();
    const QDate day = m_lastQueryDay.isValid() ? m_lastQueryDay : QDate::currentDate();
    // The range runs from local midnight to the next local midnight. Going through addDays instead
    // of adding 86400 seconds keeps it right on days of 23 or 25 hours, when the clocks change.
    FillTimeBarOfDay(m_timeBar.data(), list, QDateTime(day, QTime(0, 0)).toSecsSinceEpoch(),
                     QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch());
    if (timeCell)
        record->SaveTimeBar(m_timeBar.data());
    ShowTimeBar();
}

void CPlayBackDlg::ResetTimeBar()
{
    ClearTimeBar(m_timeBar.data());
}

void CPlayBackDlg::ShowTimeBar()
{
    m_grid->SetTimerPeriod(m_timeBar.data());
}

// Shows a list already in the store without a new query. The day is set first because
// ShowQueryResult takes the bar's range from it; if the list is gone, the bar stays untouched.
void CPlayBackDlg::slot_chanelListChange(long, int, QDateTime begin, QDateTime, int queryId)
{
    m_lastQueryDay = begin.date();
    RECORD_LIST list;
    if (m_store.GetRecordList(queryId, &list) == 0)
        ShowQueryResult(list);
}

// In a notification Channel holds the event kind, SubType the session mode and DeviceID the
// session. A stall ends the session with the stop call of its mode, and downloads also get a
// failed row with the reason. The handle sees every event afterwards, whatever was done here.
void CPlayBackDlg::HandleEvent(const COMMAND_MSG& msg)
{
    const int event = msg.Channel;
    const int mode = msg.SubType;
    const int session = msg.DeviceID;
    if (event == media::kEventProgress) {
        OnPlaybackProgress(msg);
    } else if (event == media::kEventDownloadStalled) {
        if (mode == media::kModePlayFile) {
            // The 1 is the value OnPlaybackProgress passes after the last file, so a stall is
            // stopped like the end of the list.
            m_handle.StopPlaybackByFile(session, 1, -1, 0, 0);
        } else if (mode == media::kModeDownloadFile) {
            FlushDownLoadStatus(session, kTaskFailed, GetResultTip(msg));
            m_handle.StopDownloadByFile(session);
        } else if (mode == media::kModePlayTime) {
            m_handle.StopPlaybackByTime(session, 0, 0);
        } else if (mode == media::kModeDownloadTime) {
            // A stalled download by time is stopped as well, so it holds nothing on the device.
            FlushDownLoadStatus(session, kTaskFailed, GetResultTip(msg));
            m_handle.StopDownloadByTime(session);
        }
    }
    m_handle.OnNotify(msg);
}

// The meaning of the position depends on the mode: per mille of the file for by-file playback, a
// time comparable with nRangeEnd for by-time playback. Sessions no longer in the store are
// ignored, except downloads by time, which are not looked up.
void CPlayBackDlg::OnPlaybackProgress(const COMMAND_MSG& msg)
{
    const int mode = msg.SubType;
    const int session = msg.DeviceID;
    const int position = msg.Param5;
    CAppContext* context = CAppContext::GetInstance();
    if (mode == media::kModePlayFile) {
        Series_Play_Info_t info;
        if (m_store.GetPlayInfo(session, &info) != 0)
            return;
        bool show = false;
        {
            std::lock_guard<std::recursive_mutex> lock(context->WndLock());
            CPlayWndInfo* record = context->GetPlaybackWndInfo(info.nWindow);
            // The cell may have been given to another session while this event was queued. Such a
            // late event must neither move the bar nor stop anything.
            if (record == nullptr || record->nSessionID != session)
                return;
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            // Without a seek the value becomes 3, which passes the test below. After a seek at
            // second 100, progress at 102 gives 2 and stays hidden, and progress at 103 is shown.
            const qint64 elapsed = record->tLastSeek != 0 ? now - record->tLastSeek : kSeekQuietSeconds + 1;
            if (info.nWindow == context->m_nActivePlaybackWnd && !record->bWaitStart && elapsed > kSeekQuietSeconds) {
                // Zero ends the quiet time, so later progress is shown without another wait.
                record->tLastSeek = 0;
                show = true;
            }
        }
        if (show && position <= kPositionPerMille)
            emit sig_wndPose(info.nWindow, static_cast<unsigned long>(position), false);
        if (position == media::kProgressFinished) {
            // nCurrentFile counts from 0. With three files, index 1 gives 2 >= 3, so the list goes
            // on, and index 2 gives 3 >= 3, which is the last.
            const bool last = info.nCurrentFile + 1 >= static_cast<int>(info.files.size());
            m_handle.StopPlaybackByFile(session, last ? 1 : 0, -1, 0, 0);
        }
        return;
    }
    if (mode == media::kModeDownloadFile) {
        Series_Play_Info_t info;
        if (m_store.GetPlayInfo(session, &info) != 0)
            return;
        // A direct download reports nothing to the download list, so its session is stopped here
        // on finishing.
        if (info.bDirectDownload == 0)
            m_downloadList->PostDownloadPos(static_cast<unsigned long>(session), position);
        else if (position == media::kProgressFinished)
            m_handle.StopDownloadByFile(session);
        return;
    }
    if (mode == media::kModePlayTime) {
        PLAYBACK_PARAM param;
        if (m_store.GetPlaybackParam(session, &param) != 0)
            return;
        bool show = false;
        {
            std::lock_guard<std::recursive_mutex> lock(context->WndLock());
            const CPlayWndInfo* record = context->GetPlaybackWndInfo(param.nWindow);
            if (record == nullptr || record->nSessionID != session)
                return;
            // By-time playback has no quiet seconds after a seek; only bWaitStart holds its
            // position back.
            show = param.nWindow == context->m_nActivePlaybackWnd && !record->bWaitStart;
        }
        if (show)
            emit sig_wndPose(param.nWindow, static_cast<unsigned long>(position), true);
        // The first frame at or after the end closes the session: frame times skip seconds.
        if (position >= param.nRangeEnd)
            m_handle.StopPlaybackByTime(session, 0, 0);
        return;
    }
    if (mode == media::kModeDownloadTime)
        m_downloadList->PostDownloadPos(static_cast<unsigned long>(session), position);
}
