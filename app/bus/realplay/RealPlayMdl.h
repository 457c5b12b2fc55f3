#pragma once
// Bus module 1: opens and closes live streams for the video windows, moves them between
// windows, takes snapshots and local recordings and hands the per-stream controls to the
// channel's live session. Besides its bus thread it runs a disk-check thread (from the first
// local recording) and a stream-event thread (from the first event an adapter delivers).
#include "app/bus/ProcessBase.h"
#include "app/bus/realplay/SessionTable.h"
#include "app/core/BusClock.h"
#include "app/media/RealPlaySession.h"
#include "app/sdk/SdkCallbackContext.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDataCenter;
class CHandleTable;
class CInitLanguage;
class CMyThread;
class CSdkManager;

// What the module works with; the program's own, or a test's.
struct REALPLAY_ENVIRONMENT {
    CDataCenter* center = nullptr;
    CSdkManager* sdk = nullptr;
    // Turns the window keys of the requests into the cells' render surfaces.
    CHandleTable* handles = nullptr;
    const CInitLanguage* language = nullptr;
    BusClock clock;
    // What every live session is built with.
    media::LiveSessionEnv session;

    static REALPLAY_ENVIRONMENT Program();
};

// One event an adapter delivered for a live stream.
struct STREAM_EVENT {
    int protocolId;
    int streamHandle;
    int code;
};

class CRealPlayMdl final : public CProcessBase {
public:
    // Registers the stream-event callback with every loaded adapter.
    CRealPlayMdl(CProcessBase* router, const REALPLAY_ENVIRONMENT& environment);
    // Removes the callbacks, joins both threads and closes every session.
    ~CRealPlayMdl() override;

    int DealWithOneRequest(const MODULE_MSG& msg) override;
    int DealWithOneNotify(const MODULE_MSG& msg) override;

    // The adapters' kind-10 callback: user is the module's context for that adapter.
    static void OnStreamEvent(int streamHandle, int code, void* user);
    void PushStreamEvent(const STREAM_EVENT& event);
    // One pass of each helper thread; false when the disk-check loop is to end.
    void StreamEventPass();
    bool DiskCheckPass();
    bool DiskCheckRunning() const { return m_diskCheckActive.load(); }
    bool StreamEventsRunning() const;

    // 0 when the manual-record disk has room, -1 when space is low or cannot be measured.
    int CheckRecordDiskSpace();
    // Full path of a new snapshot file, and its time in seconds since 1970 (empty path when
    // the device is unknown).
    QString BuildCaptureFileName(int deviceId, int channel, int reason, int64_t* captureTime);
    void RotateRecordings();
    void StopAllRecords(int reason);

private:
    using AdapterContext = SdkCallbackContext<CRealPlayMdl>;

    void RegisterCallbacks(bool install);

    // Open, close, exchange, release.
    void HandleOpenVideo(const MODULE_MSG& msg);
    int HandleCloseVideoByWndNo(const MODULE_MSG& msg);
    int HandleCloseVideoByCamera(const MODULE_MSG& msg);
    int HandleCloseDeviceVideos(const MODULE_MSG& msg);
    int HandleExchangeWindow(const MODULE_MSG& msg);
    void HandleReleaseDevice(const MODULE_MSG& msg);
    int OpenInSession(CRealPlaySession* session, const MODULE_MSG& msg, void* window);
    // Closes and removes every open stream of the device, announcing stopped recordings.
    void CloseDeviceStreams(int deviceId, int reason);

    // Capture and local recording.
    int HandleStartRecord(const MODULE_MSG& msg);
    int HandleStopRecord(const MODULE_MSG& msg);
    void HandleCapture(const MODULE_MSG& msg);
    // Takes the snapshot of an existing session (null: none) and sends notification 14; the
    // session-table lock is held.
    // `givenPath` empty: the file is named here.
    void CaptureAndAnnounce(CRealPlaySession* session, int deviceId, int channel, int reason, int pictureType,
                            const QString& givenPath = QString());
    // The capture-format setting: 0 JPEG, any other value BMP.
    int CaptureFormat() const;
    void StartDiskCheck();
    void StopDiskCheck();
    static int RunDiskCheck(void* user);

    // Stream controls.
    int HandleDecodeParam(const MODULE_MSG& msg);
    void HandleStreamControl(const MODULE_MSG& msg);
    void HandleGetColor(const MODULE_MSG& msg);
    void HandleGetVolume(const MODULE_MSG& msg);

    // Stream events.
    static int RunStreamEvents(void* user);
    void StopStreamEvents();

    // Replies and notifications.
    void Answer(const MODULE_MSG& request, int result);
    void Notify(MODULE_MSG& msg);
    // Notification 10 for a session that has just stopped recording.
    void NotifyRecordStopped(const CRealPlaySession& session, int reason);
    // The render surface a window key names; null for 0 or an unknown key.
    void* ResolveWindow(int32_t key) const;
    // Stores the channel's cleared play state.
    void ClearPlayState(int deviceId, int channel);
    std::unique_ptr<CRealPlaySession> NewSession(int deviceId, int channel) const;

    REALPLAY_ENVIRONMENT m_env;
    CSessionTable m_sessions;

    std::unique_ptr<CMyThread> m_diskCheckThread;
    std::atomic<bool> m_diskCheckStop{false};
    std::atomic<bool> m_diskCheckActive{false};
    std::mutex m_diskCheckMutex;  // orders starts and stops of the disk-check thread

    std::unique_ptr<CMyThread> m_streamEventThread;
    std::deque<STREAM_EVENT> m_streamEvents;
    mutable std::mutex m_streamEventMutex;
    std::atomic<bool> m_streamEventStop{false};
    bool m_streamEventStarted = false;  // under m_streamEventMutex

    std::vector<std::unique_ptr<AdapterContext>> m_contexts;
};
