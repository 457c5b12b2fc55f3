// What the operator does with the playback grid: cell buttons, playback of picked rows and by
// time, seeking, speed, sound, snapshots and clips, the context menu and the active cell.
#include "app/playback/PlayBackDlg.h"

#include "app/bus/handles/PlaybackHandle.h"
#include "app/bus/handles/WindowKeys.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/core/settings/SettingsRecord.h"
#include "app/core/UrlOpener.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/DevRecordSearchWidget.h"
#include "app/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"
#include "app/playback/SearchResultFrame.h"
#include "app/playback/SearchRules.h"
#include "app/widgets/containers/MyToolBox.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

#include <cstring>

using namespace playback;

namespace {

// Values of a record's nState. A cell can also be in state 1, which counts as idle for the result
// list but is not reset like an idle cell, and the cell buttons other than open do nothing for it.
constexpr int kKindIdle = 0;
constexpr int kKindDevice = 2;
constexpr int kKindLocal = 3;
constexpr int kPlaying = 1;
// Two separate number ranges: kRegionMode is stored in the record's nMouseFunc and given to the
// grid, while kRegionAction just marks the menu entry.
constexpr int kRegionMode = 2;
constexpr int kRegionAction = 3;
// Decode channels of playback cells start here: cell 3 uses channel 67.
constexpr int kPlaybackPortBase = 64;
// Players that draw into the cell themselves: no region zoom, no clip.
constexpr int kSelfDrawingPlayerA = 4;
constexpr int kSelfDrawingPlayerB = 9;

// A copy of the fields of a cell record this file reads, taken under the window lock.
struct CELL {
    // False when no record was found; the other fields then keep their defaults and say nothing
    // about a real cell.
    bool exists = false;
    int kind = 0;
    int playState = 0;
    bool byTime = false;
    int devId = 0;
    int channel = 0;
    int speed = 0;
    int session = 0;
    bool recording = false;
    bool sound = false;
    bool hasAudio = false;
    int mouseFunc = 0;
    // Cell number of the other half of a pair, -1 for an unpaired cell.
    int partner = -1;
    bool master = false;
    int surfaceKey = 0;
    int nativeHandle = 0;
    // Stays empty unless the caller asked for it and the record has one.
    std::vector<uint32_t> timeBar;
};

// Lets callers work without holding the window lock while they call the handle or the grid. The
// copy does not follow later changes, so code that needs the result of a handle call has to call
// Cell again. The time bar is copied on request only, as it has one entry per second and few
// callers need it.
CELL Cell(int wnd, bool withTimeBar = false)
{
    CAppContext* context = CAppContext::GetInstance();
    std::lock_guard<std::recursive_mutex> lock(context->WndLock());
    CELL cell;
    const CPlayWndInfo* r = context->GetPlaybackWndInfo(wnd);
    if (r == nullptr)
        return cell;
    cell.exists = true;
    cell.kind = r->nState;
    cell.playState = r->nPlayStatus;
    cell.byTime = r->bByTime;
    cell.devId = r->nDevID;
    cell.channel = r->nChannelNo;
    cell.speed = r->nPlaySpeed;
    cell.session = r->nSessionID;
    cell.recording = r->bRecording;
    cell.sound = r->bSoundOn;
    cell.hasAudio = r->bHasAudio;
    cell.mouseFunc = r->nMouseFunc;
    // The partner is reduced to its number here because its pointer must not be used once the lock
    // is released.
    cell.partner = r->pPartner != nullptr ? r->pPartner->nWndNo : -1;
    cell.master = r->bPairFirst;
    cell.surfaceKey = WindowKeyOf(r);
    cell.nativeHandle = NativeHandleOf(r);
    if (withTimeBar && r->pTimeBar != nullptr)
        cell.timeBar.assign(r->pTimeBar, r->pTimeBar + core::kTimeBarSeconds);
    return cell;
}

// Stop, fast and slow go to the master of a pair.
int Target(int wnd, const CELL& cell)
{
    // If cells 1 and 2 are a pair with 1 as master, both 1 and 2 give 1; an unpaired cell gives
    // itself.
    return cell.partner >= 0 && !cell.master ? cell.partner : wnd;
}

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// Gives 0 when there is no decode channel. That matches neither self-drawing player, so the
// context menu then offers region zoom.
int PlayerIndexOf(int wnd)
{
    CDecodeChannel* channel = CDecodeChannelPool::GetInstance()->GetChannel(wnd + kPlaybackPortBase);
    return channel != nullptr ? channel->PlayerId() : 0;
}

}  // namespace

// The lock covers the read alone, so the number may be out of date once returned; callers pass it
// to Cell and check exists.
int CPlayBackDlg::CurrentWnd() const
{
    CAppContext* context = CAppContext::GetInstance();
    std::lock_guard<std::recursive_mutex> lock(context->WndLock());
    return context->m_nActivePlaybackWnd;
}

void CPlayBackDlg::SetWndBtnState(int wnd, Btn_type_EX type, int state)
{
    if (wnd >= 0 && wnd < kCellCount)
        m_grid->SetWndBtnState(wnd, type, state);
}

void CPlayBackDlg::slot_BtnClicked(int wnd, Btn_type_EX button)
{
    // The layout buttons concern the whole grid, so they are handled before the cell is looked up
    // and work on an empty cell too.
    if (button == BTN_PLAYBACK_4 || button == BTN_PLAYBACK_8) {
        const int count = button == BTN_PLAYBACK_4 ? 4 : 8;
        m_grid->SetShowWndNo(count);
        emit sig_ShowwndNo(count);
        return;
    }
    const CELL cell = Cell(wnd);
    if (!cell.exists || cell.kind == kKindIdle)
        m_grid->ResetWnd(wnd);
    // Opening a file must work on an idle cell, so it comes before the test that lets device and
    // local playback through.
    if (button == BTN_OPEN && cell.exists) {
        OpenLocalFile(wnd);
        return;
    }
    if (!cell.exists || (cell.kind != kKindDevice && cell.kind != kKindLocal))
        return;
    switch (button) {
    case BTN_PLAY_PAUSE:
        PlayPause(wnd);
        break;
    case BTN_STOP:
        StopCell(wnd);
        break;
    case BTN_FAST:
    case BTN_SLOW:
        StepSpeed(wnd, button == BTN_FAST);
        break;
    case BTN_SNAPSHOT:
        Capture(wnd);
        break;
    case BTN_RECORD:
        Clip(wnd);
        break;
    case BTN_AUDIO:
        Sound(wnd);
        break;
    default:
        break;
    }
}

void CPlayBackDlg::OpenLocalFile(int wnd)
{
    // A single file cannot join a running synchronous playback, so the operator is told to end
    // that first.
    if (m_handle.IsSyncPlay()) {
        Tip("Tip.Multiplaying now,please first close multiplay!");
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, Tr("Select Files"), QDir::currentPath(),
                                                      QLatin1String(kLocalFileFilter));
    if (file.isEmpty())
        return;
    KD_Record_Result_Info entry;
    // Clears the plain C record, which also puts the terminating zero behind the name copied
    // below.
    std::memset(&entry, 0, sizeof entry);
    const QByteArray name = file.toUtf8();
    // The length is counted in UTF-8 bytes, not characters, and one byte is kept for the
    // terminating zero: a field of 100 bytes would take a name of 99. A longer name is dropped
    // without a message.
    if (name.size() >= static_cast<int>(sizeof entry.FileName))
        return;
    std::memcpy(entry.FileName, name.constData(), static_cast<size_t>(name.size()));
    // Read after the file dialog has closed, because the cell may have changed while it was open.
    const CELL cell = Cell(wnd);
    Series_Play_Info_t info;
    // Marks a local source; slot_StartFilePlayback takes 0 as a recording on a device.
    info.nSourceFlag = 1;
    info.files.push_back(entry);
    info.nWindow = wnd;
    info.nRenderSurface = cell.surfaceKey;
    info.nWindowHandle = cell.nativeHandle;
    m_handle.PlaybackLocalFile(info, true);
}

void CPlayBackDlg::PlayPause(int wnd)
{
    if (m_handle.IsSyncPlay()) {
        for (int n = 0; n < kCellCount; ++n)
            m_handle.PausePlayback(n);
        // The buttons are set in a second pass, from the states found after all cells were told to
        // toggle. A cell that is playing now gets 0, any other busy cell gets 1.
        for (int n = 0; n < kCellCount; ++n) {
            const CELL cell = Cell(n);
            if (cell.exists && cell.kind != kKindIdle)
                SetWndBtnState(n, BTN_PLAY_PAUSE, cell.playState != kPlaying ? 1 : 0);
        }
        return;
    }
    // Here the state is read before the toggle, so the test is the reverse of the one above: a
    // cell playing now is about to pause and gets 1.
    SetWndBtnState(wnd, BTN_PLAY_PAUSE, Cell(wnd).playState == kPlaying ? 1 : 0);
    m_handle.PausePlayback(wnd);
}

void CPlayBackDlg::StopCell(int wnd)
{
    if (m_handle.IsSyncPlay()) {
        m_handle.StopAllWindows();
        for (int n = 0; n < kCellCount; ++n)
            ResetWndBtnStatus(n);
        return;
    }
    // Copied before the stop, because the partner's number is still needed afterwards to reset its
    // buttons and the record may have changed by then.
    const CELL cell = Cell(wnd);
    m_handle.StopWindow(Target(wnd, cell));
    ResetWndBtnStatus(wnd);
    if (cell.partner >= 0)
        ResetWndBtnStatus(cell.partner);
}

void CPlayBackDlg::StepSpeed(int wnd, bool faster)
{
    if (m_handle.IsSyncPlay()) {
        for (int n = 0; n < kCellCount; ++n) {
            // A cell that refuses the step is skipped and keeps its shown speed. For the others
            // the speed is read after the call, so the new value is shown.
            if (faster ? m_handle.PlayFast(n) : m_handle.PlaySlow(n))
                emit sig_SetSpeedInfo(n, Cell(n).speed);
        }
        return;
    }
    const CELL cell = Cell(wnd);
    const int target = Target(wnd, cell);
    if (!(faster ? m_handle.PlayFast(target) : m_handle.PlaySlow(target)))
        return;
    // The copy taken above still holds the old speed, so the record is read again.
    const int speed = Cell(wnd).speed;
    emit sig_SetSpeedInfo(wnd, speed);
    // Both halves of a pair show the same speed, whichever of them was clicked.
    if (cell.partner >= 0)
        emit sig_SetSpeedInfo(cell.partner, speed);
}

void CPlayBackDlg::Capture(int wnd)
{
    // One setting feeds both the file name and the capture call, which keeps the name in step with
    // the picture format. Without a usable name nothing is captured.
    const int format = CaptureFormatSetting(CDataCenter::GetInstance()->GetConfig());
    QString path;
    if (MakeCaptureFileName(kCaptureSnapshot, wnd, &path, format))
        m_handle.CapturePicture(wnd, path, format);
}

void CPlayBackDlg::Clip(int wnd)
{
    const CELL cell = Cell(wnd);
    // The button is a toggle, and the record's bRecording decides its direction, not the look of
    // the button.
    if (cell.recording) {
        // A last argument of 0 ends the clip, so path and type are left empty; starting one passes
        // 1.
        m_handle.RecordClip(wnd, QString(), 0, 0);
        {
            // The record is looked up again under the lock, since it may be gone by now. The inner
            // block releases the lock before the grid is touched.
            std::lock_guard<std::recursive_mutex> lock(CAppContext::GetInstance()->WndLock());
            if (CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(wnd))
                record->bRecording = false;
        }
        SetWndBtnState(wnd, BTN_RECORD, 0);
        return;
    }
    const int recordType = RecordTypeSetting(CDataCenter::GetInstance()->GetConfig());
    QString path;
    // The tool bar checks its button on the press itself: a clip that does not start unchecks it.
    if (!MakeCaptureFileName(kCaptureClip, wnd, &path, recordType) || !m_handle.RecordClip(wnd, path, recordType, 1)) {
        SetWndBtnState(wnd, BTN_RECORD, 0);
        return;
    }
    {
        // The flag is set after the clip has started, so a failed start leaves it false and the
        // next press tries again.
        std::lock_guard<std::recursive_mutex> lock(CAppContext::GetInstance()->WndLock());
        if (CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(wnd))
            record->bRecording = true;
    }
    SetWndBtnState(wnd, BTN_RECORD, 1);
}

void CPlayBackDlg::Sound(int wnd)
{
    m_handle.SetSound(wnd, Cell(wnd).sound ? 0 : 1);
    // Read back instead of assuming the request worked: if the sound stays off, the button is
    // unchecked again and the volume slider is left alone.
    const bool on = Cell(wnd).sound;
    SetWndBtnState(wnd, BTN_AUDIO, on ? 1 : 0);
    if (on)
        m_grid->SetVoiceValue(wnd, m_handle.GetVolume(wnd));
}

bool CPlayBackDlg::MakeCaptureFileName(int kind, int wnd, QString* path, int format)
{
    if (kind != kCaptureSnapshot && kind != kCaptureClip)
        return false;
    CAPTURE_SOURCE source;
    source.kind = kind;
    source.cell = wnd;
    source.time = QDateTime::currentDateTime();
    source.format = format;
    {
        // The record, its device name and the playback entry of its session are read in one hold
        // of the lock, so they belong to the same playback.
        CAppContext* context = CAppContext::GetInstance();
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        const CPlayWndInfo* record = context->GetPlaybackWndInfo(wnd);
        if (record == nullptr)
            return false;
        source.localFile = record->nState == kKindLocal;
        source.channel = record->nChannelNo;
        // A device cell whose name cannot be read gets no file name, so the snapshot or clip is
        // not made.
        if (record->nState == kKindDevice && !record->GetDeviceName(source.deviceName))
            return false;
        Series_Play_Info_t info;
        // Zero means the session was found as file playback; otherwise byFile and playerIndex keep
        // their defaults.
        if (m_store.GetPlayInfo(record->nSessionID, &info) == 0) {
            source.byFile = true;
            source.playerIndex = info.nPlayerPort;
        }
    }
    // Done after the lock is released, as creating a folder may wait on the disk.
    STORAGE_CONFIG storage;
    CDataCenter::GetInstance()->GetStorageConfig(&storage);
    source.folder = kind == kCaptureSnapshot ? storage.strPicturePath : storage.strManualRecordPath;
    // mkpath also succeeds for a folder that is already there, so this fails only for an empty
    // setting or a folder that cannot be created.
    if (source.folder.isEmpty() || !QDir().mkpath(source.folder))
        return false;
    const QString name = CaptureFileName(source);
    if (name.isEmpty())
        return false;
    *path = name;
    return true;
}

void CPlayBackDlg::slot_StartFilePlayback(Series_Play_Info_t info)
{
    // Stopped before the cell is read, so that the copy below shows the cell as the stop left it.
    if (m_handle.IsSyncPlay())
        m_handle.StopAllWindows();
    const int wnd = CurrentWnd();
    const CELL cell = Cell(wnd);
    if (!cell.exists) {
        Tip("Tip.Please select one Window!");
        return;
    }
    // The picked row does not decide where it plays; the active cell's number, surface and window
    // handle are put in here.
    info.nWindow = wnd;
    info.nRenderSurface = cell.surfaceKey;
    info.nWindowHandle = cell.nativeHandle;
    const bool picture = info.bFetch != 0;
    // Source and picture flag give four cases. A device picture is downloaded, a device recording
    // is played by file, a local recording is played from disk, and a local picture is opened
    // outside the program. The downloaded picture has a fixed name in the current folder, so the
    // next one goes to the same path.
    if (info.nSourceFlag == 0) {
        if (picture)
            m_handle.DownloadByFile(info, QDir::current().absoluteFilePath(QLatin1String(media::kFetchedPictureName)));
        else
            m_handle.PlaybackByFile(info);
        return;
    }
    if (!picture) {
        m_handle.PlaybackLocalFile(info, true);
        return;
    }
    if (!info.files.empty()) {
        const KD_Record_Result_Info& first = info.files.front();
        // strnlen stops at the end of the field, so a name that fills it without a terminating
        // zero is not read past its end.
        const QString file = QString::fromUtf8(first.FileName, static_cast<int>(strnlen(first.FileName, sizeof first.FileName)));
        core::OpenUrl(QUrl::fromLocalFile(file));
    }
}

void CPlayBackDlg::slot_StartTimePlayback()
{
    const int wnd = CurrentWnd();
    const CELL cell = Cell(wnd);
    if (!cell.exists) {
        Tip("Tip.Please select one Window!");
        return;
    }
    // A cell already busy with device playback is not started again; the same command then moves
    // it to the time picked on the time line.
    if (cell.kind == kKindDevice || cell.byTime) {
        slot_SeekTimePlayback(wnd);
        return;
    }
    // During synchronous playback the command just stops all windows; it has to be given again to
    // start something new.
    if (m_handle.IsSyncPlay()) {
        m_handle.StopAllWindows();
        return;
    }
    // Page 0 of the tool box is the one that goes with the device panel, which supplies the
    // channels below.
    if (m_toolBox->currentIndex() != 0)
        return;
    qint16 h = 0, m = 0, s = 0, eh = 0, em = 0, es = 0;
    // Fills all six values by reference; just the start time is used, the end time is ignored.
    m_grid->GetSelectedTime(h, m, s, eh, em, es);
    PLAYBACK_PARAM params[kCellCount];
    bool several = false;
    const int n = m_devPanel->BuildPlayByTimeList(params, h, m, s, &several);
    if (n <= 0)
        return;
    // One channel plays in the active cell and the grid shrinks to that cell.
    if (n == 1) {
        params[0].nWindow = wnd;
        params[0].nRenderSurface = cell.surfaceKey;
        params[0].nWindowHandle = cell.nativeHandle;
        m_handle.PlaybackByTime(params[0], 0);
        m_grid->SetShowWndNo(1);
        emit sig_ShowwndNo(1);
        return;
    }
    QList<PLAYBACK_PARAM> list;
    for (int i = 0; i < n; ++i) {
        // Several channels fill the grid from cell 0 on, whichever cell is active: three channels
        // go to cells 0, 1 and 2. A cell without a record is left out together with its channel.
        const CELL target = Cell(i);
        if (!target.exists)
            continue;
        params[i].nWindow = i;
        params[i].nRenderSurface = target.surfaceKey;
        params[i].nWindowHandle = target.nativeHandle;
        list.append(params[i]);
    }
    // The layout is set before playback starts and follows the number of channels found, not the
    // number put in the list.
    const int shown = ShownCellsForTimePlayback(n);
    m_grid->SetShowWndNo(shown);
    emit sig_ShowwndNo(shown);
    m_handle.PlaybackByTimeList(list);
}

void CPlayBackDlg::slot_SeekTimePlayback(int wnd)
{
    const CELL cell = Cell(wnd);
    PLAYBACK_PARAM param;
    // Zero from the store means the parameters were found. Without them there is no range to seek
    // in, so nothing happens.
    if (!cell.exists || cell.kind != kKindDevice || m_store.GetPlaybackParam(cell.session, &param) != 0)
        return;
    qint16 h = 0, m = 0, s = 0, eh = 0, em = 0, es = 0;
    m_grid->GetSelectedTime(h, m, s, eh, em, es);
    // The time line gives a time of day but no date, so the day is taken from the end of the
    // searched range, in local time. With a range ending at 18:00 and the slider at 10:15:00,
    // playback moves to 10:15:00 of that same day.
    const QDate day = QDateTime::fromSecsSinceEpoch(param.nRangeEnd).date();
    param.nPlayStart = static_cast<int>(QDateTime(day, QTime(h, m, s)).toSecsSinceEpoch());
    // Saved before the seek, so the store already has the new start when the handle acts on it.
    m_store.SetPlaybackParam(cell.session, &param);
    m_handle.SeekAllPlayback(param);
}

void CPlayBackDlg::slot_SliderMoved(int wnd, int value)
{
    // In synchronous playback one slider moves all cells, each to the same value.
    if (m_handle.IsSyncPlay()) {
        for (int n = 0; n < kCellCount; ++n)
            m_handle.SeekPlayback(n, value);
        return;
    }
    m_handle.SeekPlayback(wnd, value);
}

void CPlayBackDlg::slot_VoiceChange(int wnd, int volume)
{
    m_handle.SetVolume(wnd, volume);
}

void CPlayBackDlg::slot_onActiveWnd(int wnd)
{
    CAppContext* context = CAppContext::GetInstance();
    int previous = 0;
    {
        // The old number is read and the new one written in one hold of the lock, so no other
        // change can slip in between.
        std::lock_guard<std::recursive_mutex> lock(context->WndLock());
        previous = context->m_nActivePlaybackWnd;
        context->m_nActivePlaybackWnd = wnd;
    }
    const CELL cell = Cell(wnd, true);
    if (cell.exists && cell.kind == kKindIdle) {
        m_handle.SetSound(wnd, 0);
        m_grid->ResetWnd(wnd);
    } else if (cell.exists) {
        bool soundOn = cell.sound;
        // While a talk with a device is running, the sound of both cells is left as it is.
        if (context->m_nTalkingDevice == 0) {
            // The old cell is silenced first, so two cells do not sound together. If the active
            // cell is clicked again it is switched off and on once more, which works because
            // cell.sound was copied before. A cell that was silent is not switched on.
            m_handle.SetSound(previous, 0);
            soundOn = cell.sound && m_handle.SetSound(wnd, 1);
        }
        // The tool bar is shared by the cells: it shows this cell's sound, not the previous one's.
        SetWndBtnState(wnd, BTN_AUDIO, soundOn ? 1 : 0);
        if (soundOn)
            m_grid->SetVoiceValue(wnd, m_handle.GetVolume(wnd));
        if (cell.kind == kKindDevice && !cell.timeBar.empty())
            m_grid->SetTimerPeriod(cell.timeBar.data());
        SetWndBtnState(wnd, BTN_PLAY_PAUSE, cell.playState != kPlaying ? 1 : 0);
        SetWndBtnState(wnd, BTN_RECORD, cell.recording ? 1 : 0);
        m_grid->SetToolBtnEnable(true, cell.hasAudio);
        // Has to follow the calls above, which set the record button to 0 or 1 and enable the tool
        // bar; -1 then replaces that for players 4 and 9.
        Series_Play_Info_t info;
        if (m_store.GetPlayInfo(cell.session, &info) == 0 &&
            (info.nPlayerPort == kSelfDrawingPlayerA || info.nPlayerPort == kSelfDrawingPlayerB))
            SetWndBtnState(wnd, BTN_RECORD, -1);
    }
    // Comes last because it reads the active cell number stored above.
    RefreshViewType();
}

void CPlayBackDlg::RefreshViewType()
{
    const CELL cell = Cell(CurrentWnd());
    const bool localPage = m_toolBox->currentIndex() == 1;
    // Without a cell record the time line stays. Device playback gets it when started by time and
    // the progress bar when started by file; local playback gets the progress bar. Any other cell
    // follows the tool box: progress bar on page 1, time line elsewhere.
    bool timeLine = true;
    if (cell.exists) {
        if (cell.kind == kKindDevice)
            timeLine = cell.byTime;
        else if (cell.kind == kKindLocal)
            timeLine = false;
        else
            timeLine = !localPage;
    }
    m_grid->ChangePlaybackViewType(timeLine ? VIEW_TIME_SLIDER : VIEW_PROGRESS_SLIDER);
    // Source 1 needs both an idle cell and the local page; a busy cell keeps the list at source 0,
    // even on that page.
    const bool idle = !cell.exists || cell.kind == kKindIdle || cell.kind == 1;
    m_resultList->SetQuerySource(idle && localPage ? 1 : 0);
}

void CPlayBackDlg::slot_OnRBtnWnd(int wnd)
{
    const CELL cell = Cell(wnd);
    if (!cell.exists || cell.kind == kKindIdle)
        return;
    QMenu menu(this);
    const int player = PlayerIndexOf(wnd);
    // For a self-drawing player the menu stays empty, and Qt shows nothing for an empty menu.
    if (player != kSelfDrawingPlayerA && player != kSelfDrawingPlayerB) {
        QAction* region = menu.addAction(Tr("Dis.Region enlarge"));
        region->setData(kRegionAction);
        region->setCheckable(true);
        region->setChecked(cell.mouseFunc == kRegionMode);
    }
    connect(&menu, &QMenu::triggered, this, &CPlayBackDlg::slot_OnMenuTriggered);
    // Blocks until the menu closes. The slot connected above runs inside this call, while the menu
    // and its action still exist on the stack.
    menu.exec(QCursor::pos());
}

void CPlayBackDlg::slot_OnMenuTriggered(QAction* action)
{
    // The action carries no cell number, so the choice goes to the active cell.
    const int wnd = CurrentWnd();
    const CELL cell = Cell(wnd);
    if (!cell.exists || cell.kind == kKindIdle || action == nullptr || action->data().toInt() != kRegionAction)
        return;
    // The new mode comes from the record, not from the tick, which Qt has already flipped by the
    // time this runs.
    const bool on = cell.mouseFunc != kRegionMode;
    // Two equal points at the origin clear the zoom, so the cell does not stay enlarged after the
    // mode ends.
    if (!on)
        slot_PlaybackRange(wnd, QPoint(0, 0), QPoint(0, 0));
    m_grid->SetFunctionParam(wnd, on ? kRegionMode : 0);
    // Keeps the mode in the record, from which the next menu takes its tick and the next click its
    // direction.
    std::lock_guard<std::recursive_mutex> lock(CAppContext::GetInstance()->WndLock());
    if (CPlayWndInfo* record = CAppContext::GetInstance()->GetPlaybackWndInfo(wnd))
        record->nMouseFunc = on ? kRegionMode : 0;
}

void CPlayBackDlg::slot_PlaybackRange(int wnd, QPoint from, QPoint to)
{
    m_handle.SetZoomRect(wnd, from, to);
}

void CPlayBackDlg::slot_RectanglePoint(int wnd, QPoint from, QPoint to)
{
    m_handle.SetDrawRect(wnd, from, to);
}

void CPlayBackDlg::slot_SetWndPose(int wnd, unsigned long position, bool isTime)
{
    if (!isTime) {
        m_grid->SetProgressValue(wnd, static_cast<int>(position));
        return;
    }
    // Converted to local time with the date dropped: the time line covers one day. It is shared by
    // the cells, so the call below takes no cell number.
    const QTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(position)).time();
    qint16 h = static_cast<qint16>(time.hour());
    qint16 m = static_cast<qint16>(time.minute());
    qint16 s = static_cast<qint16>(time.second());
    m_grid->SetTimerSliderPose(h, m, s);
}

void CPlayBackDlg::slot_ResetWndBtnStatus(int wnd)
{
    m_grid->ResetWnd(wnd);
}

// Passes the cell number on as it comes; the range check is in SetWndBtnState.
void CPlayBackDlg::slot_SetWndBtnStatus(int wnd, Btn_type_EX type, int state)
{
    m_grid->SetWndBtnState(wnd, type, state);
}

void CPlayBackDlg::slot_SetWndMessage(int wnd, QString text)
{
    m_grid->SetMessage(wnd, text);
}

void CPlayBackDlg::slot_SetSpeedInfo(int wnd, int speed)
{
    m_grid->SetSpeedInfo(wnd, speed);
}
