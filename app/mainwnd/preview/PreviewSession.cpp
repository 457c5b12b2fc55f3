/*
 * Moves the live-view layout between the window records and the layout file. At exit SaveSession
 * collects the records and the running tour into a SavedLayout and writes it. At start
 * RestoreSession reads the file and RestoreLayoutInto only marks the records as reconnecting,
 * leaving the opening of the video to the reconnect timer and the logins. Window records are read
 * and written under the context's window lock.
 */
#include "app/mainwnd/preview/PreviewSession.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/records/ChannelExtInfo.h"
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/store/MonitorScheme.h"
#include "app/store/MonitorTask.h"

#include <mutex>

namespace preview {

namespace {

SavedWnd SavedFrom(const CPlayWndInfo& record, CDataCenter& center)
{
    SavedWnd wnd;
    wnd.wndNo = record.nWndNo;
    wnd.realPlayType = record.nRealPlayType;
    wnd.devId = record.nDevID;
    wnd.channelNo = record.nChannelNo;
    wnd.playStatus = record.nPlayStatus;
    // Without extension data, or with its flag at 0, the three decode fields keep their defaults
    // of false, 0 and 0, and the window is saved all the same.
    CHANNEL_EXT_INFO ext;
    if (center.GetChannelExtInfo(record.nDevID, record.nChannelNo, &ext) == 0 && ext.Flag != 0) {
        wnd.supportSvac = true;
        wnd.showType = ext.Value;
        wnd.roi = ext.Block[kRoiOffset];
    }
    return wnd;
}

bool DeviceExists(CDataCenter& center, int devId)
{
    DEVICE_INFO* device = center.FindDevice(devId);
    if (device == nullptr)
        return false;
    // Only the existence matters here, so the reference from the lookup is given back at once.
    device->Release();
    return true;
}

// The result points into the scheme and is not a copy. Of several tasks with the same name the
// first one wins.
const XMLTask* FindTourTask(CDataCenter& center, const QByteArray& name)
{
    XMLMonitorScheme* scheme = center.GetMonitorScheme();
    if (scheme == nullptr)
        return nullptr;
    for (XMLTask* task = scheme->FirstTask(); task != nullptr; task = scheme->NextTask()) {
        if (name == QByteArray(task->name))
            return task;
    }
    return nullptr;
}

}  // namespace

SavedLayout CollectLayout(CAppContext& context, CDataCenter& center)
{
    SavedLayout layout;
    layout.screenNumber = context.m_nShownLiveWnds;
    const APP_RUN_STATE& run = context.m_runState;
    // A task name left over without a running tour is not saved.
    if (run.nTourRunning == 1 && !run.strTaskName.isEmpty())
        layout.tourName = run.strTaskName;
    // Held over the whole walk, so the saved windows and their pair links come from one consistent
    // state of the records.
    std::lock_guard<std::recursive_mutex> lock(context.WndLock());
    // The loop stops at window 63 even if the shown count is larger.
    for (int i = 0; i < layout.screenNumber && i < kLiveWindows; ++i) {
        const CPlayWndInfo* record = context.GetWndInfo(i);
        if (record == nullptr || record->nOpenMode != kOpenedFromTree)
            continue;
        // A pair showing one channel is saved once, by its primary.
        if (record->pPartner != nullptr && !record->bPairFirst)
            continue;
        layout.windows.push_back(SavedFrom(*record, center));
    }
    return layout;
}

void RestoreLayoutInto(const std::optional<RestoreLayout>& layout, CAppContext& context, CDataCenter& center,
                       const RestoreHooks& hooks)
{
    if (layout) {
        // The window count comes first, so that the windows exist before messages and titles are
        // set on them. A count of 0 leaves the current division alone.
        if (layout->screenNumber > 0)
            hooks.changeWndNum(layout->screenNumber);
        const QString connecting = CInitLanguage::GetInstance()->Translate(QLatin1String(kConnectingKey));
        bool filled = false;
        for (const RestoreWnd& wnd : layout->windows) {
            // A device deleted since the layout was saved leaves its window untouched and does not
            // stop the others.
            if (!DeviceExists(center, wnd.devId))
                continue;
            hooks.setWndMessage(wnd.wndNo, connecting);
            hooks.addAutoLogin(wnd.devId);
            hooks.setWndTitle(wnd.wndNo, center.GetChannelDisplayName(wnd.devId, wnd.channelNo));
            {
                // The lock covers just the record's fields; the hooks above run before it is
                // taken, so they are not called with it held.
                std::lock_guard<std::recursive_mutex> lock(context.WndLock());
                CPlayWndInfo* record = context.GetWndInfo(wnd.wndNo);
                if (record == nullptr)
                    continue;
                record->nDevID = wnd.devId;
                record->nChannelNo = wnd.channelNo;
                record->nState = kLiveState;
                // These values match what CollectLayout and ReadLayout look for, so a window that
                // is restored but not yet connected is saved again at the next exit.
                record->nOpenMode = kOpenedFromTree;
                record->nRealPlayType = wnd.realPlayType;
                record->nPlayStatus = kPlaying;
                record->bReconnecting = true;
            }
            filled = true;
        }
        // Started once after the loop, when every record is filled, and not at all when no window
        // was restored.
        if (filled)
            hooks.startReconnectTimer();
        if (!layout->tourName.isEmpty()) {
            if (const XMLTask* task = FindTourTask(center, layout->tourName)) {
                hooks.startTour(*task);
                // The run state is set here by hand, since CollectLayout reads the tour from these
                // two fields at exit.
                context.m_runState.nTourRunning = 1;
                context.m_runState.strTaskName = QByteArray(task->name);
            }
        }
    }
    hooks.loginAllDevices();
}

QString LayoutPath(const QString& userFolder)
{
    return userFolder + QLatin1Char('/') + QLatin1String(kFileName);
}

void SaveSession(bool recover, const QString& userFolder, CAppContext& context, CDataCenter& center)
{
    // The layout names devices of the device list: without that list the layout read at start
    // stays as it is.
    if (!recover || center.IsDeviceFileHeld())
        return;
    // Windows the user opened replace a layout file that did not load; an empty layout does not.
    const SavedLayout layout = CollectLayout(context, center);
    WriteLayout(LayoutPath(userFolder), layout, layout.windows.empty() ? userfile::Write::Routine : userfile::Write::OnPurpose);
}

void RestoreSession(bool recover, const QString& userFolder, CAppContext& context, CDataCenter& center,
                    const RestoreHooks& hooks)
{
    if (!recover) {
        hooks.loginAllDevices();
        return;
    }
    RestoreLayoutInto(ReadLayout(LayoutPath(userFolder)), context, center, hooks);
}

}  // namespace preview
