#include "app/bus/login/LoginDeviceMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/sdk/SdkManager.h"
#include "app/core/DataCenter.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/util/MyThread.h"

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
    if (m_env.sdk == nullptr)
        return;
    int cursor = 0;
    for (CNetSdkInterface* adapter = m_env.sdk->FirstNetSdk(cursor); adapter != nullptr;
         adapter = m_env.sdk->NextNetSdk(cursor)) {
        void* user = nullptr;
        if (install) {
            m_contexts.push_back(std::make_unique<AdapterContext>(AdapterContext{this, adapter->ProtocolId()}));
            user = m_contexts.back().get();
        }
        adapter->Qelv_SetMessageCallback(QELV_CALLBACK_CONNECTION,
                                         install ? reinterpret_cast<void*>(&OnConnectionLost) : nullptr, user);
        adapter->Qelv_SetMessageCallback(QELV_CALLBACK_MESSAGE,
                                         install ? reinterpret_cast<void*>(&OnDeviceMessage) : nullptr, user);
    }
}

void CLoginDeviceMdl::StartThreads()
{
    struct Start {
        std::unique_ptr<CMyThread>& thread;
        std::atomic<bool>& stop;
        CMyThread::RunFunction run;
    };
    for (const Start& start : {Start{m_autoLoginThread, m_stopAutoLogin, AutoLoginThread},
                               Start{m_messageThread, m_stopMessages, MessageThread},
                               Start{m_statusThread, m_stopStatus, StatusThread}}) {
        start.stop = false;
        start.thread = std::make_unique<CMyThread>();
        start.thread->SetRunFunction(start.run, this);
        start.thread->start(static_cast<QThread::Priority>(BUS_THREAD_PRIORITY));
    }
}

void CLoginDeviceMdl::StopThreads()
{
    m_stopAutoLogin = true;
    m_stopMessages = true;
    m_stopStatus = true;
    for (auto* thread : {&m_autoLoginThread, &m_messageThread, &m_statusThread}) {
        if (*thread) {
            (*thread)->wait();
            thread->reset();
        }
    }
}

int CLoginDeviceMdl::AutoLoginThread(void* user)
{
    auto* module = static_cast<CLoginDeviceMdl*>(user);
    while (!module->m_stopAutoLogin) {
        module->AutoLoginPass();
        module->m_env.clock.sleep(kAutoLoginPassMs);
    }
    return 0;
}

int CLoginDeviceMdl::MessageThread(void* user)
{
    auto* module = static_cast<CLoginDeviceMdl*>(user);
    while (!module->m_stopMessages) {
        if (!module->ProcessDeviceMessage())
            module->m_env.clock.sleep(kDeviceMessageIdleMs);
    }
    return 0;
}

int CLoginDeviceMdl::StatusThread(void* user)
{
    auto* module = static_cast<CLoginDeviceMdl*>(user);
    while (!module->m_stopStatus) {
        module->StatusPass();
        module->m_env.clock.sleep(kAlarmStatusPassMs);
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
    default:
        break;
    }
    return 0;
}

void CLoginDeviceMdl::SendNotify(int code, int deviceId, int param5)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = code;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_LOGIN;
    msg.DstModule = MODULE_GUI;
    msg.DeviceID = deviceId;
    msg.Param5 = param5;
    SendMessage(msg);
}

void CLoginDeviceMdl::SendAlarmNotice(int deviceId, int entry, int type, int started, int64_t now)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = NOTIFY_DEVICE_ALARM;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_LOGIN;
    msg.DstModule = MODULE_GUI;
    msg.DeviceID = deviceId;
    msg.Channel = entry;
    msg.SubType = type;
    msg.Param1 = started;
    msg.Param5 = static_cast<int32_t>(now);
    SendMessage(msg);
}
