// What the operator does on one live window: its context menu, PTZ and region zoom by mouse,
// dragging a window onto another, double clicks, and the record-all buttons.
#include "app/live/DisplayWidget.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/VideoGroupAddDialog.h"
#include "app/live/LiveCommands.h"
#include "app/live/LiveConstants.h"
#include "app/live/LiveText.h"
#include "app/live/WindowMouse.h"
#include "app/widgets/TipsDlg.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QMenu>

#include <mutex>

void CDisplayWidget::RecordAll()
{
    ReportRecordFailure(m_handle.StartRecordAll());
}

// Two results get a message each, under the prompt title. Every other result returns false and
// shows nothing, so RecordAll and the window menu can pass on the handle's result unchecked.
bool CDisplayWidget::ReportRecordFailure(int result)
{
    if (result == handles::kRecordNoPath)
        ShowPrompt(live::kNoFolderMessage, dc::kPromptTitleKey);
    else if (result == handles::kRecordNoSpace)
        ShowPrompt(live::kNoSpaceMessage, dc::kPromptTitleKey);
    else
        return false;
    return true;
}

void CDisplayWidget::ShowPrompt(const char* textKey, const char* titleKey)
{
    TipsDlg prompt(this);
    prompt.ShowTips(live::Tr(textKey), live::Tr(titleKey), true, 0);
}

// Works in two steps: the window's record is copied under the window lock, then the data center is
// asked with the lock released. The result is empty when the window has no record, is not live, or
// its device is no longer found; slot_OnRBtnWnd then shows no menu.
std::vector<live::LIVE_WINDOW_MENU_ENTRY> CDisplayWidget::WindowMenuFor(int window) const
{
    live::LIVE_WINDOW_MENU_INPUT input;
    int devId = 0;
    int channel = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr || record->nState != live::kLiveState)
            return {};
        devId = record->nDevID;
        channel = record->nChannelNo;
        input.mouseMode = record->nMouseFunc;
    }
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return {};
    input.protocol = device->DevFac;
    // FindDevice hands out the device with a reference the caller gives back. The protocol is
    // copied first because the pointer must not be used after this call.
    device->Release();
    input.recording = m_center.GetManualRecordState(ChannelKey(devId, channel)) != 0;
    input.videoGroups = m_center.GetConfig().Snapshot().bVideoGroup;
    input.ptzRight = m_center.HasRight(live::kRightPtz);
    return live::LiveWindowMenuEntries(input);
}

void CDisplayWidget::slot_OnRBtnWnd(int window)
{
    // The window becomes active before anything else, because OnWindowMenu takes no window number
    // and acts on the active one.
    slot_setActiveWnd(window);
    const std::vector<live::LIVE_WINDOW_MENU_ENTRY> entries = WindowMenuFor(window);
    if (entries.empty())
        return;
    QMenu menu(this);
    for (const live::LIVE_WINDOW_MENU_ENTRY& entry : entries) {
        if (entry.key == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(live::Tr(entry.key));
        // The entry's code travels in the action's data, so the choice is read back from there and
        // does not depend on the translated text or the position.
        action->setData(entry.code);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
    }
    // Blocks in an event loop of its own until an entry is chosen; the result is null when the
    // menu is dismissed.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen != nullptr)
        OnWindowMenu(chosen->data().toInt());
}

void CDisplayWidget::OnWindowMenu(int code)
{
    int window = 0;
    int mode = 0;
    bool recording = false;
    {
        // The record is read again here and not taken over from the menu's construction: events
        // went on running while the menu was open, so the window may have stopped being live since
        // then.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        window = m_context.m_nActiveLiveWnd;
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr || record->nState != live::kLiveState)
            return;
        mode = record->nMouseFunc;
        recording = record->bRecording;
    }
    switch (code) {
    case live::kWndMenuPtz:
    case live::kWndMenuRegion: {
        bool clearZoom = false;
        // NextMouseMode works out the new mode from the entry and the present mode, and tells
        // through clearZoom whether a zoom has to be undone. That request goes out before the mode
        // changes, with two default points in place of a region.
        const int next = live::NextMouseMode(code, mode, &clearZoom);
        if (clearZoom)
            slot_RealRange(window, QPoint(), QPoint());
        SetMouseMode(window, next);
        break;
    }
    case live::kWndMenuClose:
        // The question appears only for a recording window; otherwise the || skips Confirm and the
        // window closes at once.
        if (!recording || Confirm(live::kStopRecordQuestion))
            m_handle.CloseVideoInWindow(window, live::kOpenByUser);
        SetMouseMode(window, live::kMouseModeReset);
        break;
    case live::kWndMenuCloseAll:
        // Runs over all 64 cells, not just those shown, so a channel playing in a cell outside the
        // present layout is closed too.
        for (int n = 0; n < live::kLiveCellCount; ++n)
            m_handle.CloseVideoInWindow(n, live::kOpenByUser);
        // The grid forgets the mode; the record keeps it until the window opens again.
        m_grid->SetFunctionParam(window, live::kMouseModeReset);
        break;
    case live::kWndMenuRecord:
        ReportRecordFailure(m_handle.ToggleRecord(window));
        break;
    case live::kWndMenuVideoGroup:
        SaveAsVideoGroup(window);
        break;
    default:
        break;
    }
}

// Keeps the grid and the record in step, which matters because the menu and the double click read
// the mode from the record. The grid is called before the lock is taken. A window without a record
// changes only in the grid.
void CDisplayWidget::SetMouseMode(int window, int mode)
{
    m_grid->SetFunctionParam(window, mode);
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    if (CPlayWndInfo* record = m_context.GetWndInfo(window))
        record->nMouseFunc = mode;
}

// The device and channel are copied before the dialog opens, so the group receives the channel
// that was in the window at that moment, even if the window shows another by the time a name is
// entered. Cancelling the dialog or leaving the name empty saves nothing.
void CDisplayWidget::SaveAsVideoGroup(int window)
{
    Video_Channel channel;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr)
            return;
        channel.DevID = record->nDevID;
        channel.ChannelNo = record->nChannelNo;
    }
    CVideoGroupAddDialog ask(this);
    if (devices::RunDialog(ask) != QDialog::Accepted)
        return;
    const QString name = ask.GroupName();
    if (name.isEmpty()) {
        ShowPrompt(live::kEmptyGroupNameMessage, live::kDeviceManageTitle);
        return;
    }
    ORG_INFO group;
    group.OrgType = core::kOrgVideoGroup;
    // The name field keeps its terminator; a cut never splits a character.
    CopyFixedText(group.OrgName, name.toUtf8().constData());
    // A group found by name is used again; AddGroup runs only when none is found, and a negative
    // result ends the save. Either way group.ID is read afterwards as the group the channel
    // belongs to.
    if (!m_center.FindVideoGroupByName(group) && m_center.AddGroup(group) < 0)
        return;
    channel.OrgID = group.ID;
    m_center.AddVideoGroupChannel(channel);
    emit sig_addVideoGroup(channel);
}

// The window number is ignored, as the handle's call takes none. The grid's direction is
// translated into a PTZ code first, while type, 0 for start and 1 for stop, passes through
// unchanged.
void CDisplayWidget::slot_OnPTZSend(int, int command, int type)
{
    // Steering cameras is a user right; without it the mouse steers nothing.
    if (!m_center.HasRight(live::kRightPtz))
        return;
    m_handle.SendPtzCommand(live::PtzCodeForMouse(command), type, 0);
}

// Builds the record while the lock keeps the window's data steady, but posts it only after the
// lock is released, so the poster never runs under this lock. A window that is not live, or a
// missing poster, means that nothing is sent.
void CDisplayWidget::PostRegion(int code, int window, const QPoint& start, const QPoint& end, int zoom)
{
    COMMAND_MSG msg{};
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr || record->nState != live::kLiveState)
            return;
        msg = live::RegionRecord(code, *record, start, end, zoom);
    }
    if (m_poster != nullptr)
        m_poster->PostCommand(&msg);
}

void CDisplayWidget::slot_RectanglePoint(int window, QPoint start, QPoint end)
{
    PostRegion(CMD_DRAW_RECTANGLE, window, start, end, 0);
}

void CDisplayWidget::slot_RealRange(int window, QPoint start, QPoint end)
{
    // ZoomParam derives the zoom flag from the same two points that are sent, so callers undo a
    // zoom by passing two default points.
    PostRegion(CMD_ZOOM_REGION, window, start, end, live::ZoomParam(start, end));
}

// Has an effect only in region mode (2): the zoom is undone and the mode goes back to normal (0).
// There is no check for live video here; PostRegion makes it, so a window that is not live posts
// nothing but still gets its mode reset.
void CDisplayWidget::slot_DbClickWnd(int window)
{
    int mode = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* record = m_context.GetWndInfo(window);
        if (record == nullptr)
            return;
        mode = record->nMouseFunc;
    }
    if (mode != live::kMouseModeRegion)
        return;
    slot_RealRange(window, QPoint(), QPoint());
    SetMouseMode(window, live::kMouseModeNormal);
}

void CDisplayWidget::slot_ExchangeDisplay(int source, int destination)
{
    qDebug() << "111 slot_ExchangeDisplay Src is " << source << "Dst is " << destination;
    // Valid numbers are 0 to 63; a drag that starts or ends at -1 or 64 is dropped before any
    // record is looked up.
    if (source < 0 || source >= live::kLiveCellCount || destination < 0 || destination >= live::kLiveCellCount)
        return;
    live::EXCHANGE_SIDE sides[2];
    int devices[2] = {};
    int channels[2] = {};
    COMMAND_MSG msg{};
    {
        // Both records are read under a single hold of the lock, so the two sides and the request
        // describe the same moment. The request is built here because the record pointers are not
        // used after the lock is released.
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        const CPlayWndInfo* records[2] = {m_context.GetWndInfo(source), m_context.GetWndInfo(destination)};
        if (records[0] == nullptr || records[1] == nullptr)
            return;
        for (int i = 0; i < 2; ++i) {
            sides[i].live = records[i]->nState == live::kLiveState;
            sides[i].openMode = records[i]->nOpenMode;
            devices[i] = records[i]->nDevID;
            channels[i] = records[i]->nChannelNo;
        }
        msg = live::ExchangeRecord(*records[0], *records[1]);
    }
    // Device and channel states come from the data center, outside the window lock. An unknown
    // device does not end the loop; its side keeps its initial values and ExchangeAllowed judges
    // the pair.
    for (int i = 0; i < 2; ++i) {
        DEVICE_INFO* device = m_center.FindDevice(devices[i]);
        if (device == nullptr)
            continue;
        sides[i].deviceKnown = true;
        sides[i].protocol = device->DevFac;
        device->Release();
        CHANNEL_PLAY_STATE play;
        // The status counts only when the lookup succeeded; the && keeps play.status from being
        // read otherwise.
        sides[i].channelOpened =
            m_center.GetChannelPlayState(ChannelKey(devices[i], channels[i]), play) && play.status != 0;
    }
    // The request is already complete by now, but it leaves only if both sides together pass this
    // check.
    if (!live::ExchangeAllowed(sides[0], sides[1]))
        return;
    if (m_poster != nullptr)
        m_poster->PostCommand(&msg);
}
