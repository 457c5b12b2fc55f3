/*
 * Connects the login module to its surroundings: adapter callbacks feed it from outside, bus
 * messages are routed to its handlers, and three helper threads run repeated passes. A request
 * hands its result back to the caller, while notifications are acted on and return 0. The helper
 * threads share one loop function and differ only in the pass, the sleep time and the optional
 * wake-up test stored in their records. Callbacks and threads use this object directly, so
 * teardown has to end them before the members go.
 */
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/bus/BusConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/util/MyThread.h"
#include "app/sdk/AdapterCallbacks.h"
#include "app/sdk/SdkManager.h"

#include <cstring>

LOGIN_ENVIRONMENT LOGIN_ENVIRONMENT::Program()
{
    LOGIN_ENVIRONMENT environment;
    environment.center = CDataCenter::GetInstance();
    environment.sdk = CSdkManager::GetInstance();
    environment.ddns = CDdnsClient::GetInstance();
    environment.resolve = ResolveFirstAddress;
    environment.clock = BusClock::System();
    return environment;
}

CLoginDeviceMdl::CLoginDeviceMdl(CProcessBase* router, const LOGIN_ENVIRONMENT& environment)
    : CProcessBase(router, false),
      m_env(environment),
      m_alarms([this](int deviceId, int entry, int type, int started, int64_t now) {
          SendAlarmNotice(deviceId, entry, type, started, now);
      })
{
    // The body runs after all members are constructed, so a callback that arrives at once already
    // finds the queues and the alarm state in place.
    RegisterCallbacks(true);
    if (m_env.startThreads)
        StartThreads();
}

CLoginDeviceMdl::~CLoginDeviceMdl()
{
    // The module thread calls this object's handlers, so it ends first; then no adapter may
    // call back before the helper threads and the logins go.
    StopThread(BUS_WAIT_FOREVER);
    RegisterCallbacks(false);
    StopThreads();
    LogoutAll();
}

void CLoginDeviceMdl::RegisterCallbacks(bool install)
{
    // One function serves both directions: without `install` each slot receives a null pointer in
    // place of the handler. The two handlers have different signatures, hence the casts to void*;
    // the slot constant says which one is meant.
    SetAdapterCallbacks(m_env.sdk, install, this, m_contexts, [install](CNetSdkInterface& adapter, void* user) {
        adapter.Qelv_SetMessageCallback(QELV_CALLBACK_CONNECTION,
                                        install ? reinterpret_cast<void*>(&OnConnectionLost) : nullptr, user);
        adapter.Qelv_SetMessageCallback(QELV_CALLBACK_MESSAGE,
                                        install ? reinterpret_cast<void*>(&OnDeviceMessage) : nullptr, user);
    });
}

void CLoginDeviceMdl::StartThreads()
{
    m_autoLoginThread.pass = [this] {
        AutoLoginPass();
        return true;
    };
    m_autoLoginThread.sleepMs = m_env.autoLoginPassMs;
    // The result is inverted: true from ProcessDeviceMessage means no sleep, so a backlog is
    // worked off without pauses, and false leads to the idle sleep.
    m_messageThread.pass = [this] { return !ProcessDeviceMessage(); };
    m_messageThread.sleepMs = kDeviceMessageIdleMs;
    // An alarm arriving on an idle queue is taken at the next slice, not after the whole idle wait.
    m_messageThread.hasWork = [this] { return !m_messages.Empty(); };
    m_statusThread.pass = [this] {
        StatusPass();
        return true;
    };
    m_statusThread.sleepMs = kAlarmStatusPassMs;
    for (PassThread* loop : {&m_autoLoginThread, &m_messageThread, &m_statusThread}) {
        // The record must be complete before start(), because the new thread reads it without a
        // lock. A stop flag left set would end the loop before its first pass.
        loop->stop = false;
        loop->clock = &m_env.clock;
        loop->thread = std::make_unique<CMyThread>();
        loop->thread->SetRunFunction(RunPassThread, loop);
        loop->thread->start(static_cast<QThread::Priority>(BUS_THREAD_PRIORITY));
    }
}

void CLoginDeviceMdl::StopThreads()
{
    // All are told first, so their last passes end together rather than one after another.
    for (PassThread* loop : {&m_autoLoginThread, &m_messageThread, &m_statusThread})
        loop->stop = true;
    for (PassThread* loop : {&m_autoLoginThread, &m_messageThread, &m_statusThread}) {
        // There is no thread object when startThreads was false or after an earlier stop, so both
        // cases pass through here without effect.
        if (loop->thread) {
            loop->thread->wait();
            loop->thread.reset();
        }
    }
}

int CLoginDeviceMdl::RunPassThread(void* user)
{
    auto* loop = static_cast<PassThread*>(user);
    while (!loop->stop) {
        // Skipping the sleep still goes back through the loop condition, so a steady flow of work
        // cannot hold up a stop.
        if (!loop->pass())
            continue;
        // The wake-up test has to include the stop flag as well; otherwise a stop during an idle
        // wait would be noticed only when the full sleep is over.
        if (loop->hasWork)
            loop->clock->SleepUntil(loop->sleepMs, [loop] { return loop->stop.load() || loop->hasWork(); });
        else
            loop->clock->SleepUnless(loop->sleepMs, loop->stop);
    }
    return 0;
}

int CLoginDeviceMdl::DealWithOneRequest(const MODULE_MSG& msg)
{
    if (msg.Code == CMD_LOGIN_DEVICE)
        return HandelLoginDevice(msg);
    return BUS_RESULT_UNHANDLED;
}

int CLoginDeviceMdl::DealWithOneNotify(const MODULE_MSG& msg)
{
    switch (msg.Code) {
    case CMD_AUTO_LOGIN_ADD:
        AddAutoLogin(msg.DeviceID);
        break;
    case CMD_AUTO_LOGIN_REMOVE:
        RemoveAutoLogin(msg.DeviceID);
        break;
    case CMD_DEVICE_OFFLINE:
        MarkOffline(msg.DeviceID);
        break;
    case CMD_LOGOUT_DEVICE:
        LogoutDevice(msg);
        break;
    // Unknown notifications are dropped silently and also return 0, unlike unknown requests, which
    // are reported as unhandled.
    default:
        break;
    }
    return 0;
}

namespace {

// A zeroed notification of this module for the GUI.
MODULE_MSG GuiNotice(int code, int deviceId)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_LOGIN;
    msg.DstModule = MODULE_GUI;
    msg.DeviceID = deviceId;
    return msg;
}

}  // namespace

void CLoginDeviceMdl::SendNotify(int code, int deviceId, int param5)
{
    MODULE_MSG msg = GuiNotice(code, deviceId);
    msg.Param5 = param5;
    SendMessage(msg);
}

void CLoginDeviceMdl::SendAlarmNotice(int deviceId, int entry, int type, int started, int64_t now)
{
    MODULE_MSG msg = GuiNotice(NOTIFY_DEVICE_ALARM, deviceId);
    // The notice reuses general message fields: the alarm entry travels in Channel and the alarm
    // type in SubType.
    msg.Channel = entry;
    msg.SubType = type;
    msg.Param1 = started;
    msg.Param5 = static_cast<int32_t>(now);
    SendMessage(msg);
}
