// The playback handle's instance, its request senders and the stops of device playback.
#include "app/bus/handles/PlaybackHandle.h"

#include "app/bus/BusConstants.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/TimeBar.h"
#include "app/bus/handles/WindowKeys.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/PlayWndInfo.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/core/util/FixedText.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"

#include <cstring>
#include <mutex>
#include <vector>

using namespace handles;

namespace {
// Read and written only under g_instanceMutex.
CPlaybackHandle* g_instance = nullptr;
std::mutex g_instanceMutex;

// The process's decode channel pool.
class CPoolChannels : public IPlaybackChannels {
public:
    // Looks the pool up on each call instead of keeping a pointer, so constructing this static
    // object does not touch the pool.
    CDecodeChannel* GetChannel(int port) override { return CDecodeChannelPool::GetInstance()->GetChannel(port); }
    bool StopAllPlayerSound() override { return CDecodeChannelPool::GetInstance()->StopAllPlayerSound(); }
};
CPoolChannels g_poolChannels;

// Start and stop modes of 403 and 404.
constexpr int kByFile = 0;
constexpr int kByTime = 1;
constexpr int kDownloadFile = 2;
constexpr int kDownloadTime = 3;

// A file name that does not fit Text1 whole is refused rather than cut into another name.
bool FitsText(const QByteArray& name)
{
    // Counts UTF-8 bytes, not characters, because Text1 holds bytes: a name with accented letters
    // reaches the limit sooner. An empty name is refused too.
    return !name.isEmpty() && name.size() <= BUS_TEXT_MAX_LENGTH;
}
}  // namespace

// Creates the handle on first use. The pointer is used after the mutex is released, so callers
// must be done with it before ReleaseInstance runs.
CPlaybackHandle* CPlaybackHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr)
        g_instance = new CPlaybackHandle(*CAppContext::GetInstance(), *CDataCenter::GetInstance(),
                                         *CPlaybackStore::GetInstance(), &g_poolChannels);
    return g_instance;
}

// Lets a caller test for the handle without creating it, as GetInstance would.
bool CPlaybackHandle::HasInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance != nullptr;
}

// Harmless when there is no instance, and a later GetInstance builds a new one. The mutex is not
// recursive, so nothing run by the delete may call GetInstance or HasInstance.
void CPlaybackHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

// Keeps references to the context, data center and store, so these must outlive the handle. The
// channels pointer may be null; the methods then act as if no decode channel existed.
CPlaybackHandle::CPlaybackHandle(CAppContext& context, CDataCenter& center, CPlaybackStore& store,
                                 IPlaybackChannels* channels, BusClock clock)
    : m_context(context), m_center(center), m_store(store), m_channels(channels), m_clock(std::move(clock))
{
}

CPlaybackHandle::~CPlaybackHandle() = default;

CPlayWndInfo* CPlaybackHandle::Wnd(int window) const
{
    return m_context.GetPlaybackWndInfo(window);
}

// Window 2, for example, uses decode port 66.
CDecodeChannel* CPlaybackHandle::ChannelOf(const CPlayWndInfo* record) const
{
    if (record == nullptr || m_channels == nullptr)
        return nullptr;
    return m_channels->GetChannel(record->nWndNo + kPlaybackPortBase);
}

// The two windows of a pair share the channel of the first one. A window without a partner uses
// its own, and the second window of a pair is redirected to its partner's.
CDecodeChannel* CPlaybackHandle::PairChannelOf(const CPlayWndInfo* record) const
{
    if (record == nullptr)
        return nullptr;
    const bool own = record->bPairFirst || record->pPartner == nullptr;
    return ChannelOf(own ? record : record->pPartner);
}

// Without a poster the request is dropped silently, and callers are not told.
void CPlaybackHandle::Post(COMMAND_MSG& msg)
{
    if (m_poster != nullptr)
        m_poster->PostCommand(&msg);
}

void CPlaybackHandle::EmitActive(int window)
{
    if (window == m_context.m_nActivePlaybackWnd)
        emit sig_activeWnd(window);
}

// Writes the defaults first, so an unknown device yields 0 and 1. The secondCap result is a bound
// for channel numbers: callers grant audio to channels below it.
void CPlaybackHandle::ReadDeviceFlags(int devId, int* secondCap, int* byTime, bool fileStart) const
{
    *secondCap = 0;
    *byTime = 1;
    CDeviceRef device(const_cast<CDataCenter&>(m_center), devId);
    if (!device)
        return;
    *secondCap = device->AudioChannel;
    // Cloud-id devices play by file, unless a file start uses their separate configuration login.
    if (device->bIp == core::kAddressCloud && !(fileStart && device->CfgLoginFlag != 0))
        *byTime = 0;
}

// The partner goes first, so that its pointer is read before the record's own Reset can change
// anything.
void CPlaybackHandle::ResetPair(CPlayWndInfo* record)
{
    if (record->pPartner != nullptr)
        record->pPartner->Reset();
    record->Reset();
}

// The request's Channel field carries the query id and DeviceID the flag; neither names a camera
// or a device.
void CPlaybackHandle::QueryRecordFiles(int queryId, uint8_t flag)
{
    COMMAND_MSG msg = NewCommand(CMD_SEARCH_RECORD, MSG_KIND_REQUEST);
    msg.Channel = queryId;
    msg.DeviceID = flag;
    Post(msg);
}

// Writes the new session id back into info. The request carries little more than that id, so the
// play info must be stored before it is posted.
bool CPlaybackHandle::PlaybackByFile(Series_Play_Info_t& info)
{
    int secondCap = 0;
    int byTime = 1;
    ReadDeviceFlags(info.nDeviceId, &secondCap, &byTime, true);
    // A window index without a record would start a playback that nothing can show or stop.
    if (Wnd(info.nWindow) == nullptr)
        return false;
    // Ends the window's previous playback while its record still holds the old session id, which
    // is overwritten further down.
    StopWindow(info.nWindow);
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    info.nSessionId = m_context.NewRequestSeq();
    m_store.SetPlayInfo(info.nSessionId, &info);
    CPlayWndInfo* record = Wnd(info.nWindow);
    record->nDevID = info.nDeviceId;
    record->nChannelNo = info.nChannel;
    // An index outside the list leaves the file fields of the record unset, but the start request
    // is posted all the same.
    if (info.nCurrentFile >= 0 && info.nCurrentFile < static_cast<int>(info.files.size())) {
        const KD_Record_Result_Info& entry = info.files[static_cast<size_t>(info.nCurrentFile)];
        record->nFileSize = entry.FileSize;
        record->nPicture = entry.bPicture;
        record->tStart = record->tCurrent = entry.StartTime;
        record->tEnd = entry.EndTime;
    }
    record->nSessionID = info.nSessionId;
    record->nState = kWndDevicePlayback;
    record->nPlayStatus = 1;
    record->nPlayMode = kByFile;
    // Channels count from 0: with a bound of 4, channels 0 to 3 have audio and channel 4 has none.
    record->bHasAudio = info.nChannel < secondCap;
    COMMAND_MSG msg = NewCommand(CMD_START_PLAYBACK, MSG_KIND_REQUEST);
    msg.Channel = info.nSessionId;
    msg.SubType = kByFile;
    msg.DeviceID = byTime;
    Post(msg);
    return true;
}

// Shared by both downloads. The callback stores the parameters under the new id and returns it for
// the request. The name is checked first, so a refused one uses up no id and leaves nothing in the
// store.
bool CPlaybackHandle::PostDownload(int mode, const QString& fileName, const std::function<int(int)>& store)
{
    const QByteArray name = fileName.toUtf8();
    if (!FitsText(name))
        return false;
    COMMAND_MSG msg = NewCommand(CMD_START_PLAYBACK, MSG_KIND_REQUEST);
    msg.Channel = store(m_context.NewRequestSeq());
    msg.SubType = mode;
    CopyFixedText(msg.Text1, name.constData());
    Post(msg);
    return true;
}

bool CPlaybackHandle::DownloadByFile(Series_Play_Info_t& info, const QString& fileName)
{
    // Capturing by reference is sound because PostDownload runs the callback before it returns.
    return PostDownload(kDownloadFile, fileName, [&](int id) {
        info.nSessionId = id;
        m_store.SetPlayInfo(id, &info);
        return id;
    });
}

bool CPlaybackHandle::DownloadByTime(PLAYBACK_PARAM& param, const QString& fileName)
{
    return PostDownload(kDownloadTime, fileName, [&](int id) {
        param.nSessionId = id;
        m_store.SetPlaybackParam(id, &param);
        return id;
    });
}

// Fills in the session id, window number and render surface of the caller's param. These must be
// set before the copy goes into the store, and the store must be filled before the request is
// posted.
bool CPlaybackHandle::PlaybackByTime(PLAYBACK_PARAM& param, uint8_t flag)
{
    int secondCap = 0;
    int byTime = 1;
    ReadDeviceFlags(param.nDeviceId, &secondCap, &byTime, false);
    StopWindow(param.nWindow);
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(param.nWindow);
    if (record == nullptr)
        return false;
    param.nSessionId = m_context.NewRequestSeq();
    param.nWindow = record->nWndNo;
    param.nRenderSurface = WindowKeyOf(record);
    record->nDevID = param.nDeviceId;
    record->nChannelNo = param.nChannel;
    record->tStart = param.nRangeStart;
    record->tEnd = param.nRangeEnd;
    record->nSessionID = param.nSessionId;
    record->bHasAudio = param.nChannel < secondCap;
    record->nState = kWndDevicePlayback;
    record->bByTime = true;
    record->nPlayStatus = 1;
    record->nPlayMode = kByTime;
    record->bWaitStart = true;
    m_store.SetPlaybackParam(param.nSessionId, &param);

    std::vector<uint32_t> bar(core::kTimeBarSeconds);
    // The bar is cleared first and filled only if a record list is found, so a channel without one
    // gets an empty bar instead of the previous playback's.
    ClearTimeBar(bar.data());
    RECORD_LIST list;
    if (m_store.FindRecordListOf(param.nDeviceId, param.nChannel, &list))
        FillTimeBar(bar.data(), list);
    record->SaveTimeBar(bar.data());

    COMMAND_MSG msg = NewCommand(CMD_START_PLAYBACK, MSG_KIND_REQUEST);
    msg.Channel = param.nSessionId;
    msg.SubType = kByTime;
    msg.Param1 = flag;
    Post(msg);
    return true;
}

// Starts each entry from a copy, so the caller's list does not receive the session ids. Window 0
// is sent with flag 0 and the others with 1. Setting m_sync makes SeekAllPlayback move all windows
// in device playback together.
void CPlaybackHandle::PlaybackByTimeList(const QList<PLAYBACK_PARAM>& list)
{
    for (PLAYBACK_PARAM param : list)
        PlaybackByTime(param, param.nWindow != 0 ? 1 : 0);
    if (!list.isEmpty())
        m_sync = true;
}

// Reads the window numbers from the record, so it must run before ResetPair. Downloads have no
// window and pass null, which leaves Param6 and Param2 at 0. DeviceID carries the stop-only flag.
bool CPlaybackHandle::PostStop(int code, int playId, int mode, const CPlayWndInfo* record, int followKey,
                               uint8_t noFollow, int stopOnly)
{
    COMMAND_MSG msg = NewCommand(code, MSG_KIND_REQUEST);
    msg.Channel = playId;
    msg.SubType = mode;
    msg.DeviceID = stopOnly;
    msg.Param1 = noFollow;
    msg.Param5 = followKey;
    if (record != nullptr) {
        msg.Param6 = record->nWndNo;
        msg.Param2 = record->pPartner != nullptr ? record->pPartner->nWndNo : -1;
    }
    Post(msg);
    return true;
}

// Stops the current file and, unless told to stop only, goes on with another file of the same
// series under the same session id.
bool CPlaybackHandle::StopPlaybackByFile(int playId, uint8_t stopOnly, int next, int followKey, uint8_t noFollow)
{
    Series_Play_Info_t info;
    if (m_store.GetPlayInfo(playId, &info) != 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(info.nWindow);
    // The window may have been given to a newer playback since; a differing session id keeps a
    // late stop from ending that one.
    if (record == nullptr || record->nSessionID != playId)
        return false;
    PostStop(CMD_STOP_PLAYBACK, playId, kByFile, record, followKey, noFollow, stopOnly);
    // -1 means the following file. In a series of three, current file 2 gives index 3, which is
    // past the end, so the pair is reset.
    const int index = next == -1 ? info.nCurrentFile + 1 : next;
    // Stop-only, or no file left to go on with: the windows are done.
    if (stopOnly != 0 || index < 0 || index >= static_cast<int>(info.files.size())) {
        ResetPair(record);
        return true;
    }
    // The start request below names just the session, so the new index has to be in the store
    // before it is posted.
    m_store.ModifyPlayInfo(playId, [index](Series_Play_Info_t& stored) { stored.nCurrentFile = index; });
    const KD_Record_Result_Info& entry = info.files[static_cast<size_t>(index)];
    // Both windows of a pair show the same file, so both records take its size and times and
    // return to normal speed; a missing partner is skipped.
    for (CPlayWndInfo* r : {record, record->pPartner}) {
        if (r == nullptr)
            continue;
        r->nPlaySpeed = core::kNormalPlaySpeed;
        r->nFileSize = entry.FileSize;
        r->nPicture = entry.bPicture;
        r->tStart = r->tCurrent = entry.StartTime;
        r->tEnd = entry.EndTime;
    }
    int secondCap = 0;
    int byTime = 1;
    ReadDeviceFlags(info.nDeviceId, &secondCap, &byTime, false);
    COMMAND_MSG msg = NewCommand(CMD_START_PLAYBACK, MSG_KIND_REQUEST);
    msg.Channel = playId;
    msg.SubType = kByFile;
    msg.DeviceID = byTime;
    Post(msg);
    return true;
}

// Ends the session for good, as there is no next file to go on with. An unknown session, or a
// window that now belongs to another one, gives false and posts nothing.
bool CPlaybackHandle::StopPlaybackByTime(int playId, int followKey, uint8_t noFollow)
{
    PLAYBACK_PARAM param;
    if (m_store.GetPlaybackParam(playId, &param) != 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    CPlayWndInfo* record = Wnd(param.nWindow);
    if (record == nullptr || record->nSessionID != playId)
        return false;
    // Posted before the reset, while the records still hold the window numbers.
    PostStop(CMD_STOP_PLAYBACK, playId, kByTime, record, followKey, noFollow, 0);
    ResetPair(record);
    return true;
}

// Downloads occupy no window, so no record is looked up or reset. The id is not checked against
// the store, and the result is true for any value.
bool CPlaybackHandle::StopDownloadByFile(int playId)
{
    return PostStop(CMD_STOP_PLAYBACK, playId, kDownloadFile, nullptr, 0, 0, 0);
}

bool CPlaybackHandle::StopDownloadByTime(int playId)
{
    return PostStop(CMD_STOP_PLAYBACK, playId, kDownloadTime, nullptr, 0, 0, 0);
}

int CPlaybackHandle::OnNotify(const COMMAND_MSG&)
{
    // Notification 7 is the page's to act on; the handle keeps no state for it.
    return 0;
}
