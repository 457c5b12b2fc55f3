/*
 * Receives bus messages and hands each to its handler by code. Requests go through RunRequest,
 * whose nonzero result becomes an error reply, while a 0 means the handler has replied or parked
 * the request itself. A parked request is saved under a context id that travels with a login
 * request; the login's reply brings the id back, and the saved request then runs again from its
 * start. Notifications get no reply.
 */
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/util/MyThread.h"
#include "app/sdk/SdkManager.h"
#include "platform/DebugOutput.h"

CONFIGURE_ENVIRONMENT CONFIGURE_ENVIRONMENT::Program()
{
    CONFIGURE_ENVIRONMENT environment;
    environment.center = CDataCenter::GetInstance();
    environment.sdk = CSdkManager::GetInstance();
    environment.handles = &CHandleTable::GetInstance();
    return environment;
}

CConfigureMdl::CConfigureMdl(CProcessBase* router, const CONFIGURE_ENVIRONMENT& environment)
    : CProcessBase(router, false),
      m_env(environment)
{
    // Every slot has its thread object from the start, so the destructor can wait on all of them
    // without a null check.
    for (auto& thread : m_searchThreads)
        thread = std::make_unique<CMyThread>();
}

CConfigureMdl::~CConfigureMdl()
{
    // The thread calls this object's handlers, so it ends before this part is destroyed; the
    // searches still running use the module and the data center, so they end next.
    StopThread(BUS_WAIT_FOREVER);
    for (auto& thread : m_searchThreads)
        thread->wait();
}

int CConfigureMdl::DealWithOneRequest(const MODULE_MSG& msg)
{
    platform::DebugOutput("DealWithOneRequest------ptz\n");
    return RunRequest(msg);
}

int CConfigureMdl::RunRequest(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_GET_PRESETS:
        return HandleGetPresets(msg);
    case CMD_ADD_PRESET:
        return HandleAddPreset(msg);
    case CMD_DELETE_PRESET:
        return HandleDeletePreset(msg);
    case CMD_GET_CRUISES:
        return HandleGetCruises(msg);
    case CMD_ADD_CRUISE_POINT:
        return HandleAddCruisePoint(msg);
    case CMD_DELETE_CRUISE_POINT:
        return HandleDeleteCruisePoint(msg);
    case CMD_CLEAR_CRUISE:
        return HandleClearCruise(msg);
    case CMD_PTZ_DIRECTION:
        return HandlePtzDirection(msg);
    case CMD_PTZ_LENS:
        return HandlePtzLens(msg);
    case CMD_PTZ_OTHER:
        return HandlePtzOther(msg);
    case CMD_GET_CONFIG:
        return HandleGetConfig(msg);
    case CMD_SET_CONFIG:
        return HandleSetConfig(msg);
    case CMD_GET_CHANNEL_NAME:
        return HandleGetChannelName(msg);
    case CMD_SET_CHANNEL_NAME:
        return HandleSetChannelName(msg);
    case CMD_GET_DECODER_TOUR:
        return HandleGetDecoderTour(msg);
    case CMD_SET_DECODER_TOUR:
        return HandleSetDecoderTour(msg);
    case CMD_LINK_DECODER:
        return HandleLinkDecoder(msg);
    case CMD_GET_SCREEN_DIV:
        return HandleGetScreenDiv(msg);
    case CMD_SET_SCREEN_DIV:
        return HandleSetScreenDiv(msg);
    case CMD_STREAM_CONFIG:
        return HandleStreamConfig(msg);
    case CMD_IO_CONTROL:
        return HandleIoControl(msg);
    case CMD_SET_NET_CONFIG:
        return HandleChangeNet(msg);
    case CMD_SET_NET_CONFIG_BROADCAST:
        return HandleChangeNetOverNet(msg);
    default:
        // An unknown code is told apart from a failed handler by its own result.
        return BUS_RESULT_UNHANDLED;
    }
}

// The handlers return nothing, so a known code gives 0 even when its work failed.
int CConfigureMdl::DealWithOneNotify(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_SYNC_TIME:
        HandleSyncTime(msg);
        return 0;
    case CMD_SEARCH_LAN:
        HandleLanSearch();
        return 0;
    default:
        return BUS_RESULT_UNHANDLED;
    }
}

void CConfigureMdl::Answer(const MODULE_MSG& request, int result)
{
    MODULE_MSG reply;
    MakeReply(request, reply, result);
    SendMessage(reply);
}

bool CConfigureMdl::ParkUntilLoggedIn(const MODULE_MSG& msg)
{
    // In any state but logged out the caller goes on at once with the request.
    if (m_env.center->GetDeviceState(msg.DeviceID) != core::kDeviceLoggedOut)
        return false;
    // The login request starts as a copy, so it keeps the DeviceID of the request it stands in
    // for.
    MODULE_MSG login = msg;
    login.Code = CMD_LOGIN_DEVICE;
    login.Kind = MSG_KIND_REQUEST;
    login.SrcModule = MODULE_CONFIGURE;
    login.DstModule = MODULE_LOGIN;
    // Saves the original message, not the login copy; DealWithOneReply finds it again by this id.
    login.ContextID = SaveContext(msg);
    SendMessage(login);
    return true;
}

int CConfigureMdl::DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request)
{
    // Login is the one request whose reply matters here, since it may have a parked request behind
    // it.
    if (request.Code != CMD_LOGIN_DEVICE)
        return 0;
    MODULE_MSG parked;
    // Without a saved request there is nobody to answer, so the reply is dropped.
    if (TakeContext(request.ContextID, parked) != 0)
        return 0;
    // A device that was already online is as good as a fresh login. Any other result fails the
    // parked request, so its sender is not left waiting.
    if (reply.Result != kLoginDone && reply.Result != kLoginAlreadyOnline) {
        Answer(parked, configure::kConfigureFailed);
        return 0;
    }
    // The handler starts over and checks the state again; if the device has logged out in the
    // meantime, the request is parked once more.
    const int result = RunRequest(parked);
    // On 0 the handler has replied or parked, and a second answer here would be one too many. An
    // error must be sent here because this method's own result belongs to the login reply.
    if (result != 0)
        Answer(parked, result);
    return 0;
}
