/*
 * Routes playback requests to their handlers and finds the session each one is meant for. A
 * request carries only a key into the playback store; the record read there yields device and
 * channel, which together form the key of the session map. Session events take the opposite way
 * and leave as notifications for the GUI. The map's mutex protects the lookup, not the later use
 * of the session, so deleting a session must stay on the module's thread or wait until that thread
 * has ended.
 */
#include "app/bus/playback/PlayBackMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/playback/PlaybackConstants.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/media/playback/PlaybackConstants.h"

#include <cstring>

PLAYBACK_ENVIRONMENT PLAYBACK_ENVIRONMENT::Program()
{
    PLAYBACK_ENVIRONMENT environment;
    environment.store = CPlaybackStore::GetInstance();
    environment.session = media::PlaybackSessionEnv::Program();
    return environment;
}

CPlayBackMdl::CPlayBackMdl(CProcessBase* router, const PLAYBACK_ENVIRONMENT& environment)
    : CProcessBase(router, false),
      m_env(environment)
{
}

CPlayBackMdl::~CPlayBackMdl()
{
    // The thread calls this object's handlers, so it ends before the sessions and this part go.
    StopThread(BUS_WAIT_FOREVER);
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    // The map owns its sessions through plain pointers; clear() alone would drop the pointers and
    // leak the sessions.
    for (auto& entry : m_sessions)
        delete entry.second;
    m_sessions.clear();
}

int CPlayBackMdl::DealWithOneRequest(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_SEARCH_RECORD:
        return HandleSearch(msg);
    case CMD_START_PLAYBACK:
        return HandleStart(msg);
    case CMD_STOP_PLAYBACK:
        return HandleStop(msg);
    case CMD_PAUSE_PLAYBACK:
        return HandlePause(msg);
    case CMD_SEEK_PLAYBACK:
        return HandleSeek(msg);
    case CMD_PLAYBACK_SPEED:
        return HandleControl(msg);
    case CMD_PLAYBACK_PASSWORD:
        return HandlePassword(msg);
    default:
        return BUS_RESULT_UNHANDLED;
    }
}

int CPlayBackMdl::DealWithOneNotify(const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}

int CPlayBackMdl::DealWithOneReply(const MODULE_MSG&, const MODULE_MSG&)
{
    return BUS_RESULT_UNHANDLED;
}

void CPlayBackMdl::Answer(const MODULE_MSG& request, int result)
{
    MODULE_MSG reply;
    MakeReply(request, reply, result);
    SendMessage(reply);
}

void CPlayBackMdl::OnPlaybackEvent(int event, CPlaybackSession* session, int value)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = NOTIFY_PLAYBACK_EVENT;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_PLAYBACK;
    msg.DstModule = MODULE_GUI;
    msg.Channel = event;
    msg.SubType = session->Mode();
    msg.DeviceID = session->PlayId();
    // Only progress events carry their value. For the others Param5 stays 0 from the memset.
    if (event == media::kEventProgress)
        msg.Param5 = value;
    SendMessage(msg);
}

QByteArray CPlayBackMdl::REQUEST_RECORD::Key() const
{
    // Device 12, channel 3 gives "12:3"; the colon keeps it apart from device 1, channel 23.
    // By-file and by-time records of one channel give the same key and so share one session.
    const int channel = byTime ? param.nChannel : info.nChannel;
    return QByteArray::number(DeviceId()) + ':' + QByteArray::number(channel);
}

bool CPlayBackMdl::ReadRecord(int storeKey, bool byTime, REQUEST_RECORD* record) const
{
    // Only one of the two structures is filled, and DeviceId() and Key() rely on this flag to pick
    // it, so it is set before anything else.
    record->byTime = byTime;
    if (byTime)
        return m_env.store->GetPlaybackParam(storeKey, &record->param) == 0;
    return m_env.store->GetPlayInfo(storeKey, &record->info) == 0;
}

CPlaybackSession* CPlayBackMdl::SessionOf(int storeKey, bool byTime, REQUEST_RECORD* record)
{
    REQUEST_RECORD own;
    // A caller that has no use for the record passes null; the local one then supplies the key. A
    // record passed in is filled even if no session is found.
    REQUEST_RECORD* read = record != nullptr ? record : &own;
    if (!ReadRecord(storeKey, byTime, read))
        return nullptr;
    return FindSession(read->Key());
}

CPlaybackSession* CPlayBackMdl::FindSession(const QByteArray& key)
{
    // The mutex is not recursive, so this must not be called while the caller holds it.
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    const auto found = m_sessions.find(key);
    return found == m_sessions.end() ? nullptr : found->second;
}
