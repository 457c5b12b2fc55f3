#pragma once

// Bus module 3: recording search, remote playback and download. One playback session per device
// channel, keyed "device:channel"; the sessions' progress becomes notification 7 for the GUI.
// Requests run on the module's thread; the search callback and the session events come on
// adapter and session threads and touch only the parked requests, the router's inbox and the
// playback store, which have locks of their own.

#include "app/bus/ProcessBase.h"
#include "app/media/playback/PlaybackListener.h"
#include "app/media/playback/PlaybackSession.h"

#include <QByteArray>

#include <map>
#include <mutex>

class CDataCenter;
class CPlaybackStore;
struct KD_Record_Result_Info;

// What the module works with; the program's own, or a test's.
struct PLAYBACK_ENVIRONMENT {
    CPlaybackStore* store = nullptr;
    // The sessions' world; its data center and adapters serve the module too.
    media::PlaybackSessionEnv session;

    static PLAYBACK_ENVIRONMENT Program();
};

class CPlayBackMdl final : public CProcessBase, public IPlaybackListener
{
public:
    explicit CPlayBackMdl(CProcessBase* router,
                          const PLAYBACK_ENVIRONMENT& environment = PLAYBACK_ENVIRONMENT::Program());
    ~CPlayBackMdl() override;

    int DealWithOneRequest(const MODULE_MSG& msg) override;
    int DealWithOneNotify(const MODULE_MSG& msg) override;
    int DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request) override;

    void OnPlaybackEvent(int event, CPlaybackSession* session, int value) override;

    // The search callback's user pointer: which parked request and query it answers.
    struct SEARCH_CONTEXT {
        CPlayBackMdl* module;
        int contextId;
        int queryId;
    };
    static void SearchCallback(const KD_Record_Result_Info* records, int count, void* user);

    // The session of a channel key, or null (tests look at it).
    CPlaybackSession* FindSession(const QByteArray& key);

private:
    int HandleSearch(const MODULE_MSG& msg);
    void OnSearchResult(const SEARCH_CONTEXT& context, const KD_Record_Result_Info* records, int count);
    int HandleStart(const MODULE_MSG& msg);
    int HandleStop(const MODULE_MSG& msg);
    int HandlePause(const MODULE_MSG& msg);
    int HandleSeek(const MODULE_MSG& msg);
    int HandleControl(const MODULE_MSG& msg);
    int HandlePassword(const MODULE_MSG& msg);
    void Answer(const MODULE_MSG& request, int result);

    // The store's record of a request: by file for the record-file modes, by time for the others.
    struct REQUEST_RECORD {
        bool byTime = false;
        Series_Play_Info_t info;
        PLAYBACK_PARAM param;
        int DeviceId() const { return byTime ? param.nDeviceId : info.nDeviceId; }
        QByteArray Key() const;
    };
    bool ReadRecord(int storeKey, bool byTime, REQUEST_RECORD* record) const;
    // The session of the request's record; null when the record or the session is missing.
    CPlaybackSession* SessionOf(int storeKey, bool byTime, REQUEST_RECORD* record = nullptr);

    PLAYBACK_ENVIRONMENT m_env;
    std::map<QByteArray, CPlaybackSession*> m_sessions;
    std::mutex m_sessionMutex;
};
