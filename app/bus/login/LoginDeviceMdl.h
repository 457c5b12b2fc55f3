#pragma once
// Bus module 7: the only place where devices are logged in and out. Turns a device's address
// into what its adapter dials, logs in, reads channel names and talk formats, keeps the login
// state in the data center, retries offline devices in the background, reacts to lost
// connections, and keeps each device's alarm state from the adapters' device messages.
//
// Threads: the module thread (codes 202-206), the auto-login, message and status threads, and
// the adapters' threads in the two callbacks. The queue mutex is held across a whole login
// attempt; the alarm state's mutex is only ever taken inside it, never the other way round.
#include "app/bus/BusConstants.h"
#include "app/bus/login/AutoLoginQueue.h"
#include "app/bus/login/DeviceAlarmState.h"
#include "app/bus/login/DeviceMessageQueue.h"
#include "app/bus/login/LoginHandleIndex.h"
#include "app/bus/ProcessBase.h"
#include "app/core/BusClock.h"
#include "app/sdk/SdkCallbackContext.h"
#include "SDK/include/AdapterInterface.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDataCenter;
class CDdnsClient;
class CMyThread;
class CNetSdkInterface;
class CSdkManager;
struct DEVICE_INFO;

// What the module works with; the program's own, or a test's.
struct LOGIN_ENVIRONMENT {
    CDataCenter* center = nullptr;
    CSdkManager* sdk = nullptr;
    CDdnsClient* ddns = nullptr;
    // A blocking host-name lookup: the first address as text, empty when there is none.
    std::function<std::string(const std::string& host)> resolve;
    BusClock clock;
    // The auto-login thread's sleep between two visits of its queue.
    unsigned long autoLoginPassMs = kAutoLoginPassMs;
    // Tests drive the passes by hand instead.
    bool startThreads = true;

    static LOGIN_ENVIRONMENT Program();
};

class CLoginDeviceMdl final : public CProcessBase {
public:
    // Registers the callbacks with every loaded adapter and starts the three helper threads.
    CLoginDeviceMdl(CProcessBase* router, const LOGIN_ENVIRONMENT& environment);
    // Removes the callbacks, joins every thread and logs every device out.
    ~CLoginDeviceMdl() override;

    int DealWithOneRequest(const MODULE_MSG& msg) override;
    int DealWithOneNotify(const MODULE_MSG& msg) override;

    // 0 logged in now, 1 already online, -1 no device or no adapter, -2 refused (or no DDNS
    // answer). `changed`: the adapter reported other channel or alarm-input counts.
    int LoginDevice(int deviceId, bool& changed);

    // One visit of the auto-login queue, one device message, one status pass.
    void AutoLoginPass();
    bool ProcessDeviceMessage();
    void StatusPass();

    bool FindQueued(int deviceId, AUTO_LOGIN_ENTRY* entry);
    size_t QueuedCount();
    const CDeviceAlarmState& AlarmState() const { return m_alarms; }

private:
    using AdapterContext = SdkCallbackContext<CLoginDeviceMdl>;

    static void OnConnectionLost(int login, const char* address, int port, void* user);
    static void OnDeviceMessage(int login, int type, const void* data, int length, void* user);
    // One helper thread: runs `pass` until stopped, sleeping `sleepMs` after each pass that
    // asks for it (returns true).
    struct PassThread {
        std::atomic<bool> stop{false};
        std::function<bool()> pass;
        unsigned long sleepMs = 0;
        // Work that ends the idle sleep early; empty: the sleep ends only for a stop.
        std::function<bool()> hasWork;
        const BusClock* clock = nullptr;
        std::unique_ptr<CMyThread> thread;
    };
    static int RunPassThread(void* user);

    int HandelLoginDevice(const MODULE_MSG& msg);
    void AddAutoLogin(int deviceId);
    void RemoveAutoLogin(int deviceId);
    void MarkOffline(int deviceId);
    void LogoutDevice(const MODULE_MSG& msg);
    void Reconnect(int deviceId, int lostHandle);
    void LogoutDeleted(int deviceId, int protocolId, int handle);
    void LogoutNormal(int deviceId);
    void LogoutAll();
    void ConnectionLost(int protocolId, int login);
    void QueueMessage(int protocolId, DEVICE_MESSAGE message);
    // Copies the device's fields with login results written in: channel counts, capabilities,
    // flags; reads the channel names and talk formats.
    void StoreLoginResult(int deviceId, CNetSdkInterface* adapter, int handle, const LOGIN_DEVICE_INFO& info,
                          bool& changed);

    // A consistent copy of the device's record, taken under the data center's device lock.
    bool CopyDevice(int deviceId, DEVICE_INFO* copy);
    // The same, false also when the device is logged out.
    bool CopyLoggedInDevice(int deviceId, DEVICE_INFO* copy);
    CNetSdkInterface* AdapterFor(int protocolId) const;
    // The device logged in with `login` on the adapter of `protocolId`, or 0.
    int DeviceForHandle(int protocolId, int login);
    // Clears the device's login handle and sets its login state.
    void ClearLogin(int deviceId, int state);

    void RegisterCallbacks(bool install);
    void StartThreads();
    void StopThreads();
    void SendNotify(int code, int deviceId, int param5);
    void SendAlarmNotice(int deviceId, int entry, int type, int started, int64_t now);

    LOGIN_ENVIRONMENT m_env;
    std::vector<std::unique_ptr<AdapterContext>> m_contexts;

    std::mutex m_queueMutex;
    CAutoLoginQueue m_queue;

    CDeviceMessageQueue m_messages;
    CLoginHandleIndex m_handles;

    CDeviceAlarmState m_alarms;

    PassThread m_autoLoginThread;
    PassThread m_messageThread;
    PassThread m_statusThread;
};
