/*
 * Turns the queue's requests into calls on the data center, the window records and the playback
 * handle. Start first makes sure the target folder exists, then builds either a file request with
 * a full path or a time request with just the folder, and returns the session id the handle left
 * in that request. Stop needs the same mode as Start, because the two kinds of session are ended
 * by different calls.
 */
#include "app/playback/DownloadService.h"

#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/PlaybackHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/core/settings/SettingsRecord.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/playback/PlaybackNames.h"

#include <QDateTime>
#include <QDir>

#include <mutex>

namespace {

constexpr int kWndDevicePlayback = 2;

}  // namespace

bool CDownloadService::FindDevice(int devId, playback::DOWNLOAD_DEVICE* out)
{
    // The reference lasts for the whole method; the values are copied out because the caller keeps
    // them after it ends. For an unknown device the output is left untouched.
    CDeviceRef device(m_center, devId);
    if (!device)
        return false;
    out->name = device.DisplayName();
    out->protocolId = device->DevFac;
    out->loggedIn = device->LoginHandle != 0;
    return true;
}

bool CDownloadService::PlayedFromDevice(int devId, int channel)
{
    // The record belongs to the context, so the lock is held until its state has been read.
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    const CPlayWndInfo* record = m_context.FindPlaybackWnd(devId, channel);
    return record != nullptr && record->nState == kWndDevicePlayback;
}

QString CDownloadService::DownloadFolder()
{
    STORAGE_CONFIG storage;
    m_center.GetStorageConfig(&storage);
    QString folder = storage.strRemoteRecordPath;
    if (folder.isEmpty())
        folder = m_center.GetUserFolder() + QStringLiteral("/DeviceRecord");
    // mkpath also succeeds when the folder already exists, so an empty result means it could not
    // be made.
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

int CDownloadService::Start(const playback::DOWNLOAD_TASK& task, const playback::DOWNLOAD_DEVICE& device)
{
    const QString folder = DownloadFolder();
    if (folder.isEmpty())
        return 0;
    if (task.nMode == media::kModeDownloadFile) {
        if (task.entries.empty())
            return 0;
        playback::DOWNLOAD_NAME_SOURCE name;
        name.folder = folder;
        name.protocolId = device.protocolId;
        name.deviceName = device.name;
        name.channel = task.nChannel;
        // The first entry alone gives the file name its time and picture flag, though the request
        // below carries all entries.
        name.begin = QDateTime::fromSecsSinceEpoch(task.entries.front().StartTime);
        name.picture = task.entries.front().bPicture != 0;
        name.recordType = playback::RecordTypeSetting(m_center.GetConfig());
        const QString path = playback::DownloadFileName(name);
        if (path.isEmpty())
            return 0;
        Series_Play_Info_t info;
        info.nDeviceId = task.nDeviceId;
        info.nChannel = task.nChannel;
        info.files = task.entries;
        info.bFetch = task.entries.front().bPicture;
        // The session id is read after the call, which has to fill it in; 0 tells the queue that
        // the start failed.
        return m_handle.DownloadByFile(info, path) ? info.nSessionId : 0;
    }
    PLAYBACK_PARAM param;
    param.nDeviceId = task.nDeviceId;
    param.nChannel = task.nChannel;
    param.nRangeStart = task.tBegin;
    // Play start equals range start, so the download covers the range from its beginning.
    param.nPlayStart = task.tBegin;
    param.nRangeEnd = task.tEnd;
    return m_handle.DownloadByTime(param, folder) ? param.nSessionId : 0;
}

void CDownloadService::Stop(int mode, int sessionId)
{
    if (mode == media::kModeDownloadFile)
        m_handle.StopDownloadByFile(sessionId);
    else
        m_handle.StopDownloadByTime(sessionId);
}
