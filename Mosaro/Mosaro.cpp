// The grid's cells, active cell, per-cell operations and the relays of its toolbars.
#include "Mosaro/include/Mosaro.h"

#include "Mosaro/AlarmWidget.h"
#include "Mosaro/CellGridConnections.h"
#include "Mosaro/LanguageTable.h"
#include "Mosaro/MonitorToolBar.h"
#include "Mosaro/MonitorWidget.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/MyLabel.h"
#include "Mosaro/PlaybackToolBar.h"
#include "Mosaro/PlaybackWidget.h"
#include "Mosaro/UiStyleConfig.h"

#include <QDebug>

namespace {

// Creates the cell class that fits the grid's kind, as a child of `parent`. Any other value yields
// null, which ends the constructor's loop.
CVideoWidget* MakeCell(_WND_TYPE type, QWidget* parent, int index)
{
    switch (type) {
    case WND_TYPE_LIVE:
        return new CMonitorWidget(parent, index);
    case WND_TYPE_ALARM:
        return new CAlarmWidget(parent, index);
    case WND_TYPE_PLAYBACK:
        return new CPlaybackWidget(parent, index);
    }
    return nullptr;
}

}  // namespace

CMosaro::CMosaro(QWidget* parent, _WND_TYPE type, int count)
    : QWidget(parent)
    , m_count(count)
    , m_shownCount(0)
    , m_layoutMode(mosaro::kLayoutGrid)
    , m_activeIndex(-1)
    , m_type(type)
    , m_liveToolbar(nullptr)
    , m_playbackToolbar(nullptr)
    , m_dragging(false)
    , m_dragSource(0)
{
    // Fetched before any cell or toolbar is built; the destructor's ReleaseInstance is the
    // counterpart.
    CUiStyleConfig::GetInstance();
    for (int i = 0; i < count; ++i) {
        CVideoWidget* cell = MakeCell(type, this, i);
        if (!cell)
            break;  // a kind outside the table gets no cells
        // Cells start hidden because no count has been chosen yet: m_shownCount is still 0.
        cell->hide();
        ConnectCellToGrid(cell, this);
        m_cells.append(cell);
        // Only live cells pass their events through the grid's filter and start with permission to
        // be dragged.
        if (type == WND_TYPE_LIVE) {
            cell->installEventFilter(this);
            m_dragPermission[i] = 1;
        }
    }
    BuildToolbar();
}

// Creates the toolbar for a live or playback grid. An alarm grid gets none and both pointers stay
// null, hence the null checks in the methods that use them.
void CMosaro::BuildToolbar()
{
    if (m_type == WND_TYPE_LIVE) {
        m_liveToolbar = new CMonitorToolBar(this);
        connect(m_liveToolbar, &CMonitorToolBar::changePageNum, this, &CMosaro::slot_changePageNo);
        // Connected after slot_changePageNo, and Qt calls receivers in the order of connection, so
        // listeners hear of the new count once that slot has run.
        connect(m_liveToolbar, &CMonitorToolBar::changePageNum, this, &CMosaro::sig_wndNumberChanged);
        // The one-argument overload is chosen because the toolbar does not know the active cell;
        // the slot adds its index.
        connect(m_liveToolbar, &CMonitorToolBar::wndBtnClicked, this,
                qOverload<Btn_type_EX>(&CMosaro::slot_OnWndBtnClicked));
        connect(m_liveToolbar, &CMonitorToolBar::voiceChanged, this, &CMosaro::slot_VoiceChanged);
    } else if (m_type == WND_TYPE_PLAYBACK) {
        m_playbackToolbar = new CPlaybackToolBar(this);
        connect(m_playbackToolbar, &CPlaybackToolBar::wndBtnClicked, this,
                qOverload<Btn_type_EX>(&CMosaro::slot_OnWndBtnClicked));
        connect(m_playbackToolbar, &CPlaybackToolBar::voiceChanged, this, &CMosaro::slot_VoiceChanged);
        connect(m_playbackToolbar, &CPlaybackToolBar::playposeChanged, this, &CMosaro::slot_SliderMoved);
        connect(m_playbackToolbar, &CPlaybackToolBar::sig_TimerSliderMoved, this, &CMosaro::slot_TimerSliderMoved);
        connect(m_playbackToolbar, &CPlaybackToolBar::sig_TimerSliderDbClicked, this,
                &CMosaro::slot_TimerSliderDbClick);
    }
}

CMosaro::~CMosaro()
{
    qDebug() << "~CMosaro";
    // The cells and toolbars go first: they may still read the skin while they die.
    qDeleteAll(m_cells);
    // Deleting a child also removes it from its parent, so QWidget does not delete the cells
    // again; clearing the list drops the dead pointers.
    m_cells.clear();
    delete m_liveToolbar;
    delete m_playbackToolbar;
    CUiStyleConfig::ReleaseInstance();
}

// Finds a cell by its own Index(), not by its position in m_cells, so the order of the list does
// not matter. Out-of-range numbers give null, including the -1 that stands for no active cell, and
// callers rely on that.
CVideoWidget* CMosaro::GetVideoWidget(int index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    for (CVideoWidget* cell : m_cells) {
        if (cell->Index() == index)
            return cell;
    }
    return nullptr;
}

// Moves the active mark and reports the change; repeating the current index emits nothing. An
// index without a cell is accepted: going from 2 to -1 deactivates cell 2, stores -1 and reports
// it.
void CMosaro::SetActiveWnd(int index)
{
    if (index == m_activeIndex)
        return;
    if (CVideoWidget* cell = GetVideoWidget(index))
        cell->setActive(true);
    if (CVideoWidget* old = GetVideoWidget(m_activeIndex))
        old->setActive(false);
    // Stored before the signal, so a handler that calls GetCurrentWnd already gets the new index.
    m_activeIndex = index;
    emit sig_activeWnd(index);
}

void CMosaro::slot_setActiveWnd(int index)
{
    SetActiveWnd(index);
}

int CMosaro::GetCurrentWnd()
{
    return m_activeIndex;
}

// The toolbar only moves its check mark and does not emit changePageNum for this, so the page
// change is called directly.
void CMosaro::SetShowWndNo(int count)
{
    if (m_liveToolbar)
        m_liveToolbar->SetShowWndNo(count);
    slot_changePageNo(count);
}

void CMosaro::ResetWnd(int index)
{
    CVideoWidget* cell = GetVideoWidget(index);
    if (!cell)
        return;
    // The toolbar reflects the active cell, so its buttons are switched off only when that cell is
    // the one being reset.
    if (index == m_activeIndex)
        SetToolBtnEnable(false, false);
    emit cell->sig_resetWnd();
}

// Sends the text through the cell's message signal, which carries a kind, a number and a text.
// Titles and messages leave the number 0, while SetSpeedInfo sends a number and an empty text. An
// index without a cell is ignored.
void CMosaro::SetTitle(int index, QString title)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        emit cell->sig_wndMesInfo(MSG_TITLE, 0, title);
}

void CMosaro::SetMessage(int index, QString text)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        emit cell->sig_wndMesInfo(MSG_MESSAGE, 0, text);
}

void CMosaro::SetSpeedInfo(int index, int speedCode)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        emit cell->sig_wndMesInfo(MSG_SPEED, speedCode, QString());
}

// Searches the list itself because GetVideoWidget is not const. With no active cell the text is
// empty.
QString CMosaro::GetSpeedInfo() const
{
    for (CVideoWidget* cell : m_cells) {
        if (cell->Index() == m_activeIndex)
            return cell->GetSpeedText();
    }
    return QString();
}

void CMosaro::SetToolBtnEnable(bool video, bool audio)
{
    if (m_liveToolbar)
        m_liveToolbar->SetToolBtnEnable(video, audio);
    if (m_playbackToolbar)
        m_playbackToolbar->SetToolBtnEnable(video, audio);
}

// Updates the toolbar if `index` is the active cell, then the cell's own button. Only record,
// audio and play/pause reach the cell; other buttons affect the toolbar alone.
void CMosaro::SetWndBtnState(int index, Btn_type_EX button, int state)
{
    if (index == m_activeIndex) {
        if (m_liveToolbar)
            m_liveToolbar->setWndBtnState(button, state);
        if (m_playbackToolbar)
            m_playbackToolbar->SetWndBtnState(button, state);
    }
    // With no active cell, -1 equals m_activeIndex, so the toolbar has been updated above, but
    // there is no cell to go on with.
    if (index == -1)
        return;
    if (button == BTN_RECORD)
        SetWndRecord(index, state != 0);
    else if (button == BTN_AUDIO)
        SetWndAudio(index, state != 0);
    else if (button == BTN_PLAY_PAUSE)
        SetWndPlay(index, state != 0);
}

void CMosaro::SetWndRecord(int index, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        cell->slot_setBtnCheck(BTN_RECORD, on);
}

void CMosaro::SetWndAudio(int index, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        cell->slot_setBtnCheck(BTN_AUDIO, on);
}

void CMosaro::SetWndPlay(int index, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(index))
        cell->slot_setBtnCheck(BTN_PLAY_PAUSE, on);
}

// A volume for a cell that is not active is dropped, not kept for later. On the live toolbar a
// changed slider value comes back through slot_VoiceChanged, so this call can itself emit
// sig_VoiceChanged.
void CMosaro::SetVoiceValue(int index, int volume)
{
    if (index != m_activeIndex)
        return;
    if (m_liveToolbar)
        m_liveToolbar->setVoiceValue(volume);
    if (m_playbackToolbar)
        m_playbackToolbar->SetVoiceValue(volume);
}

void CMosaro::SetProgressValue(int index, int position)
{
    if (m_playbackToolbar && index == m_activeIndex)
        m_playbackToolbar->SetProgressValue(position);
}

void CMosaro::SetFunctionParam(int index, int mode)
{
    CVideoWidget* cell = GetVideoWidget(index);
    if (!cell)
        return;
    cell->SetFunctionParam(mode);
    // Reached only for an existing cell. Any mode other than the normal one withdraws the drag
    // permission, and returning to normal restores it.
    m_dragPermission[index] = mode == MOUSE_MODE_NORMAL ? 1 : 0;
}

void* CMosaro::GetHWND(int index)
{
    CVideoWidget* cell = GetVideoWidget(index);
    return cell ? static_cast<void*>(cell->GetSurface()) : nullptr;
}

void CMosaro::ChangePlaybackViewType(PlaybackViewType type)
{
    if (m_playbackToolbar)
        m_playbackToolbar->ChangePlaybackViewType(type);
}

// Without a playback toolbar the six outputs are left untouched, so callers should give them
// values first.
void CMosaro::GetSelectedTime(qint16& hour, qint16& minute, qint16& second, qint16& endHour, qint16& endMinute,
                              qint16& endSecond)
{
    if (m_playbackToolbar)
        m_playbackToolbar->GetSelectedTime(hour, minute, second, endHour, endMinute, endSecond);
}

void CMosaro::SetTimerSliderPose(qint16& hour, qint16& minute, qint16& second)
{
    if (m_playbackToolbar)
        m_playbackToolbar->SetTimerSliderPose(hour, minute, second);
}

void CMosaro::SetTimerPeriod(const quint32* colours)
{
    if (m_playbackToolbar)
        m_playbackToolbar->SetTimerPeriod(colours);
}

// Call this before building a live grid: its toolbar translates the button texts in its
// constructor, and a path set later does not change them.
void CMosaro::SetLanguageFile(QString path)
{
    SetMosaroLanguageFile(path);
}

void CMosaro::slot_OnRightMouseClick(int index)
{
    emit sig_OnRightMouseClick(index);
}

// Relays a click made in a cell, which brings its own index, so the active cell plays no part
// here.
void CMosaro::slot_OnWndBtnClicked(int index, Btn_type_EX button)
{
    emit sig_OnWndBtnClick(index, button);
}

// Adds the active index to a toolbar click and drops the click unless that cell is among those
// shown: with 4 cells shown, an active index of 3 passes and 5 does not.
void CMosaro::slot_OnWndBtnClicked(Btn_type_EX button)
{
    if (m_activeIndex >= 0 && m_activeIndex < m_shownCount)
        emit sig_OnWndBtnClick(m_activeIndex, button);
}

void CMosaro::slot_SliderMoved(int value)
{
    // Unlike the button slot above, this and the relays below do not check the active index, so
    // receivers may get -1.
    emit sig_SliderMoved(m_activeIndex, value);
}

void CMosaro::slot_VoiceChanged(int value)
{
    emit sig_VoiceChanged(m_activeIndex, value);
}

void CMosaro::slot_TimerSliderMoved()
{
    emit sig_TimerSliderReleased(m_activeIndex);
}

void CMosaro::slot_TimerSliderDbClick()
{
    emit sig_TimerSliderdbClicked(m_activeIndex);
}

void CMosaro::slot_MouseBtnRelease() {}
