// Manual local recordings of live windows: start and stop, all at once or one window, with the
// free-space check and the recycler of the recording index.
#include "app/bus/handles/RealPlayHandle.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/util/DiskQueries.h"
#include "app/store/LocalRecordIndex.h"

#include <mutex>

using namespace handles;

// Copies the window's device, channel and number under the lock and posts after releasing it. The
// window number travels in ContextID.
void CRealPlayHandle::PostRecordRequest(int code, CPlayWndInfo* record, int subType)
{
    if (record == nullptr)
        return;
    COMMAND_MSG msg = NewCommand(code, MSG_KIND_REQUEST);
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        msg.DeviceID = record->nDevID;
        msg.Channel = record->nChannelNo;
        msg.ContextID = record->nWndNo;
    }
    msg.SubType = subType;
    Post(msg);
}

void CRealPlayHandle::StartRecord(CPlayWndInfo* record)
{
    // The record type is read from the configuration at each start, so a changed setting applies
    // to the next recording.
    PostRecordRequest(CMD_START_LOCAL_RECORD, record,
                      m_center.GetConfig().Read([](const CONFIG_INFO& c) { return c.storage.nRecordType; }));
}

void CRealPlayHandle::StopRecord(CPlayWndInfo* record)
{
    PostRecordRequest(CMD_STOP_LOCAL_RECORD, record, 0);
}

// The key is built under the window lock, and the state is then read from the data center without
// it. On false the output is left untouched, so callers set it beforehand.
bool CRealPlayHandle::LiveRecordState(CPlayWndInfo* record, bool* recording)
{
    QString key;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        if (record == nullptr || record->nState != kWndLive)
            return false;
        key = ChannelKey(record->nDevID, record->nChannelNo);
    }
    *recording = m_center.GetManualRecordState(key) != 0;
    return true;
}

// Steps 2-4 of a start: the path, the free space (recycling when overwriting), the request.
int CRealPlayHandle::CheckSpaceAndRecord(CPlayWndInfo* record)
{
    STORAGE_CONFIG storage;
    m_center.GetStorageConfig(&storage);
    if (storage.strManualRecordPath.isEmpty())
        return kRecordNoPath;
    const QByteArray path = storage.strManualRecordPath.toUtf8();
    // Three results are told apart: -1 ends the attempt, -2 may lead to recycling, and anything
    // else goes straight to the request.
    const int space = CheckDiskSpace(path.constData(), kRecordMinimumMiB);
    if (space == -1)
        return kRecordNoSpace;
    if (space == -2) {
        if (!storage.bOverwrite)
            return kRecordOk;
        if (m_host.recordIndex != nullptr)
            m_host.recordIndex->StartRecycle(kRecycleLarge, true);
        // Space is measured again because recycling may not have freed enough; only a result of 0
        // lets the recording start.
        if (CheckDiskSpace(path.constData(), kRecordMinimumMiB) != 0)
            return kRecordNoSpace;
    }
    StartRecord(record);
    return kRecordOk;
}

// Stops at the first failure. If windows 0 and 1 were started and window 2 finds no space, its
// code is returned, later windows are not tried and the first two requests stand. Space is checked
// anew for each window.
int CRealPlayHandle::StartRecordAll()
{
    for (int n = 0; n < core::kLiveWndCount; ++n) {
        bool recording = false;
        if (!LiveRecordState(LiveWnd(n), &recording) || recording)
            continue;
        const int result = CheckSpaceAndRecord(LiveWnd(n));
        if (result != kRecordOk)
            return result;
    }
    return kRecordOk;
}

// Only posts the stop requests; the recording state is not changed here but in OnRecordState, when
// the notice arrives.
void CRealPlayHandle::StopRecordAll()
{
    for (int n = 0; n < core::kLiveWndCount; ++n) {
        bool recording = false;
        if (LiveRecordState(LiveWnd(n), &recording) && recording)
            StopRecord(LiveWnd(n));
    }
}

// A window that is outside the grid or not live yields kRecordOk with nothing posted. The choice
// between stop and start follows the data center's state of the channel, not the window's
// bRecording field.
int CRealPlayHandle::ToggleRecord(int window)
{
    bool recording = false;
    if (!LiveRecordState(LiveWnd(window), &recording))
        return kRecordOk;
    if (recording) {
        StopRecord(LiveWnd(window));
        return kRecordOk;
    }
    return CheckSpaceAndRecord(LiveWnd(window));
}
