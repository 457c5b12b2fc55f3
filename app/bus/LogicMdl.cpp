/*
 * Routes the messages of the bus between the GUI and five module threads. GUI commands and the
 * modules' error replies enter the router's own inbox; its thread takes them out one by one and
 * either pushes them into the destination's inbox or calls the GUI callback. Modules therefore run
 * their handlers on their own threads, and a slow module does not hold up the routing. The router
 * owns the modules: it starts after them and stops before them.
 */
#include "app/bus/LogicMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/IdleMdl.h"

#include <QMutexLocker>

#include <cstring>

CProcessBase* CLogicMdl::CreateDefaultModule(MODULE_ID id, CProcessBase* router)
{
    switch (id) {
    case MODULE_REALPLAY:
    case MODULE_LOGIN:
    case MODULE_CONFIGURE:
    case MODULE_TALK:
    case MODULE_PLAYBACK:
        return new CIdleMdl(router);
    default:
        return nullptr;
    }
}

CLogicMdl::CLogicMdl()
    : CLogicMdl(CreateDefaultModule)
{
}

CLogicMdl::CLogicMdl(const ModuleFactory& factory)
    : CProcessBase(this, true)
{
    // The factory must return a module for each of these ids, since the pointers are used
    // unchecked; the router deletes them.
    m_realPlay = factory(MODULE_REALPLAY, this);
    m_login = factory(MODULE_LOGIN, this);
    m_configure = factory(MODULE_CONFIGURE, this);
    m_talk = factory(MODULE_TALK, this);
    m_playback = factory(MODULE_PLAYBACK, this);

    for (CProcessBase* module : {m_realPlay, m_login, m_configure, m_talk, m_playback})
        module->StartThread(BUS_THREAD_PRIORITY);
    // Started last, because routing reads the five module pointers without a lock.
    StartThread(BUS_THREAD_PRIORITY);
}

CLogicMdl::~CLogicMdl()
{
    // Routing ends first, so no message is pushed into a module that is being deleted.
    StopThread(BUS_WAIT_FOREVER);
    StopAllModules();
    // The login module goes last: the others may still refer to devices it logged in.
    delete m_realPlay;
    delete m_configure;
    delete m_talk;
    delete m_playback;
    delete m_login;
}

void CLogicMdl::PostGuiCommand(const COMMAND_MSG& cmd)
{
    MODULE_MSG msg;
    // The command fills only the COMMAND_MSG part, so the rest has to start at zero.
    std::memset(&msg, 0, sizeof(msg));
    static_cast<COMMAND_MSG&>(msg) = cmd;
    msg.SrcModule = MODULE_GUI;
    msg.DstModule = ModuleForCode(cmd.Code);
    // Pushed rather than sent: SendMessage would give a request a new Seq, and the GUI could no
    // longer match the reply to its own number.
    PushMessage(msg);
}

void CLogicMdl::SetGuiCallback(GuiCallback callback, void* user)
{
    QMutexLocker lock(&m_callbackMutex);
    m_guiCallback = callback;
    m_user = user;
}

int CLogicMdl::RouteMessage(const MODULE_MSG& msg)
{
    switch (msg.DstModule) {
    case MODULE_REALPLAY:
        m_realPlay->PushMessage(msg);
        break;
    case MODULE_TALK:
        m_talk->PushMessage(msg);
        break;
    case MODULE_PLAYBACK:
        m_playback->PushMessage(msg);
        break;
    case MODULE_CONFIGURE:
        m_configure->PushMessage(msg);
        break;
    case MODULE_GUI:
        CallGui(msg);
        break;
    case MODULE_LOGIN:
        m_login->PushMessage(msg);
        break;
    default:
        RouteToRouter(msg);
        break;
    }
    return 0;
}

void CLogicMdl::RouteToRouter(const MODULE_MSG& msg)
{
    // Requests to the router itself get no reply; replies to it are matched and then ignored.
    switch (msg.Kind) {
    case MSG_KIND_REQUEST:
        DealWithOneRequest(msg);
        break;
    case MSG_KIND_REPLY: {
        MODULE_MSG request;
        // Taking the request also removes its pending copy, which would otherwise stay in the map.
        if (TakePendingRequest(msg.Seq, request) == 0)
            DealWithOneReply(msg, request);
        break;
    }
    case MSG_KIND_NOTIFY:
        DealWithOneNotify(msg);
        break;
    default:
        break;
    }
}

void CLogicMdl::CallGui(const MODULE_MSG& msg)
{
    // Held during the call, so once SetGuiCallback returns, the former callback is no longer
    // running. The callback itself must not call SetGuiCallback, which would deadlock.
    QMutexLocker lock(&m_callbackMutex);
    if (m_guiCallback == nullptr)
        return;
    // The callback takes a non-const pointer; the copy keeps its changes out of the routed
    // message.
    MODULE_MSG copy = msg;
    m_guiCallback(&copy, m_user);
}

int CLogicMdl::DealWithOneNotify(const MODULE_MSG& msg)
{
    if (msg.Code != CMD_DEVICE_RELEASED)
        return 0;
    MODULE_MSG close;
    std::memset(&close, 0, sizeof(close));
    close.Code = CMD_CLOSE_DEVICE_LIVE;
    close.Kind = MSG_KIND_NOTIFY;
    close.SrcModule = MODULE_LOGIC;
    close.DstModule = MODULE_REALPLAY;
    close.DeviceID = msg.DeviceID;
    // PushMessage stores a copy, so the same record can be changed below and used for the talk
    // module.
    m_realPlay->PushMessage(close);

    close.Code = CMD_STOP_DEVICE_TALK;
    close.DstModule = MODULE_TALK;
    m_talk->PushMessage(close);
    return 0;
}

void CLogicMdl::StopAllModules()
{
    // Stops one module at a time, each wait lasting until the handler it is running returns.
    for (CProcessBase* module : {m_realPlay, m_login, m_configure, m_talk, m_playback})
        module->StopThread(BUS_WAIT_FOREVER);
}
