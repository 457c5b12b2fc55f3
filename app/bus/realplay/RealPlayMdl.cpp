/*
 * Connects the live-stream handlers to the bus and to the adapters' event callbacks. Incoming
 * messages are sorted by code into requests, whose handlers return a result, and notifications,
 * whose handlers return nothing and report through messages of their own. Replies and GUI
 * notifications leave through two small helpers that fill in the addressing. Construction installs
 * the callbacks, and destruction undoes everything in a fixed order, so that no thread or callback
 * reaches a session that is gone.
 */
#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/BusText.h"
#include "app/bus/realplay/RealPlayConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/core/util/MyThread.h"
#include "app/sdk/AdapterCallbacks.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"

REALPLAY_ENVIRONMENT REALPLAY_ENVIRONMENT::Program()
{
    REALPLAY_ENVIRONMENT environment;
    environment.center = CDataCenter::GetInstance();
    environment.sdk = CSdkManager::GetInstance();
    environment.handles = &CHandleTable::GetInstance();
    environment.language = CInitLanguage::GetInstance();
    environment.clock = BusClock::System();
    environment.session = media::LiveSessionEnv::Program();
    // Must follow the assignment of the whole session environment, which would overwrite it.
    // Sessions and module then read the same clock.
    environment.session.now = environment.clock.now;
    return environment;
}

CRealPlayMdl::CRealPlayMdl(CProcessBase* router, const REALPLAY_ENVIRONMENT& environment)
    : CProcessBase(router, false),
      m_env(environment),
      m_diskCheckThread(std::make_unique<CMyThread>()),
      m_streamEventThread(std::make_unique<CMyThread>())
{
    // Comes last, when the members are built, because an adapter may deliver an event as soon as
    // its callback is set.
    RegisterCallbacks(true);
}

CRealPlayMdl::~CRealPlayMdl()
{
    // The bus thread calls this object's handlers, so it ends first; then no adapter may hand
    // in an event, and the helper threads end before the sessions they use go.
    StopThread(BUS_WAIT_FOREVER);
    RegisterCallbacks(false);
    StopDiskCheck();
    StopStreamEvents();
    // The lock is a local of this body, so it is released before the members, its mutex among
    // them, are destroyed.
    CSessionTable::Lock lock = m_sessions.Acquire();
    m_sessions.ClearSessions(lock);
}

// Installs and removes through the same path; removal hands each adapter a null callback. The user
// pointer is the context for that one adapter, which lets an event be traced to its source.
void CRealPlayMdl::RegisterCallbacks(bool install)
{
    SetAdapterCallbacks(m_env.sdk, install, this, m_contexts, [install](CNetSdkInterface& adapter, void* user) {
        adapter.Qelv_SetMessageCallback(QELV_CALLBACK_LIVE_EVENT,
                                        install ? reinterpret_cast<void*>(&OnStreamEvent) : nullptr, user);
    });
}

int CRealPlayMdl::DealWithOneRequest(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_CLOSE_VIDEO_BY_WND:
        return HandleCloseVideoByWndNo(msg);
    case CMD_CLOSE_VIDEO_BY_CAMERA:
        return HandleCloseVideoByCamera(msg);
    case CMD_CLOSE_DEVICE_VIDEO:
        return HandleCloseDeviceVideos(msg);
    case CMD_SWAP_VIDEO:
        return HandleExchangeWindow(msg);
    case CMD_START_LOCAL_RECORD:
        return HandleStartRecord(msg);
    case CMD_STOP_LOCAL_RECORD:
        return HandleStopRecord(msg);
    case CMD_DECODE_PARAM:
        return HandleDecodeParam(msg);
    default:
        return BUS_RESULT_UNHANDLED;
    }
}

// Returns 0 for each known code whatever the outcome; a failed open, for example, shows only in
// the result notification.
int CRealPlayMdl::DealWithOneNotify(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_OPEN_VIDEO:
        HandleOpenVideo(msg);
        return 0;
    case CMD_CAPTURE:
        HandleCapture(msg);
        return 0;
    case CMD_OPEN_SOUND:
    case CMD_CLOSE_SOUND:
    case CMD_SET_COLOR:
    case CMD_SET_VOLUME:
    case CMD_DRAW_RECTANGLE:
    case CMD_ZOOM_REGION:
        HandleStreamControl(msg);
        return 0;
    case CMD_GET_COLOR:
        HandleGetColor(msg);
        return 0;
    case CMD_GET_VOLUME:
        HandleGetVolume(msg);
        return 0;
    case CMD_CLOSE_DEVICE_LIVE:
        HandleReleaseDevice(msg);
        return 0;
    default:
        return BUS_RESULT_UNHANDLED;
    }
}

void CRealPlayMdl::Answer(const MODULE_MSG& request, int result)
{
    MODULE_MSG reply;
    MakeReply(request, reply, result);
    SendMessage(reply);
}

// Overwrites kind, source and destination in the caller's message, so callers fill in only the
// code and the payload.
void CRealPlayMdl::Notify(MODULE_MSG& msg)
{
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_REALPLAY;
    msg.DstModule = MODULE_GUI;
    SendMessage(msg);
}

// Call it after StopRecord, so that the stop time is set, and while the session still exists.
void CRealPlayMdl::NotifyRecordStopped(const CRealPlaySession& session, int reason)
{
    MODULE_MSG msg{};
    msg.Code = NOTIFY_LOCAL_RECORD_STOPPED;
    msg.Channel = session.ChannelNo();
    msg.SubType = reason;
    msg.DeviceID = session.DeviceId();
    msg.Param5 = session.RecordStartTime();
    msg.Param6 = session.RecordStopTime();
    SetBusText(msg.Text1, session.RecordFileName().toUtf8().constData());
    SetBusText(msg.Text2, session.RecordFolder().toUtf8().constData());
    Notify(msg);
}

// Key 0 or a missing handle table gives null without a lookup; the open, close and exchange
// handlers treat null as a failure.
void* CRealPlayMdl::ResolveWindow(int32_t key) const
{
    return key == 0 || m_env.handles == nullptr ? nullptr : m_env.handles->Resolve(key);
}

void CRealPlayMdl::ClearPlayState(int deviceId, int channel)
{
    m_env.center->SetChannelPlayState(QString::fromStdString(CSessionTable::Key(deviceId, channel)),
                                      CHANNEL_PLAY_STATE{});
}

std::unique_ptr<CRealPlaySession> CRealPlayMdl::NewSession(int deviceId, int channel) const
{
    return std::make_unique<CRealPlaySession>(deviceId, channel, m_env.session);
}
