// Logging devices in: on request (202) and from the auto-login queue.
#include "app/bus/login/LoginDeviceMdl.h"

#include "app/bus/BusConstants.h"
#include "app/bus/login/LoginAddress.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/ddns/DdnsConstants.h"
#include "app/sdk/SdkManager.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// The stored counts are handed to the adapter as starting values and come back through the same
// block, so those it leaves alone survive the login. AudioChannel and TalkChannel start at 0
// instead.
LOGIN_DEVICE_INFO LoginBlockFrom(const DEVICE_INFO& device)
{
    LOGIN_DEVICE_INFO info;
    std::memset(&info, 0, sizeof info);
    info.TotalChannel = device.TotalChannel;
    info.AlarmChannel = device.AlarmChannel;
    info.AlarmOutChannel = device.AlarmOutChannel;
    info.DigitChannel = device.DigitChannel;
    info.DevType = device.DevType;
    info.CfgLoginFlag = device.CfgLoginFlag;
    info.ExtFlag = device.ExtFlag;
    return info;
}

}  // namespace

// The callers here hold the queue mutex, so their logins run one at a time. The work goes on with
// a copy of the record; changed becomes true only after a successful login whose channel counts
// differ.
int CLoginDeviceMdl::LoginDevice(int deviceId, bool& changed)
{
    changed = false;
    CDataCenter* center = m_env.center;
    DEVICE_INFO device;
    if (!CopyDevice(deviceId, &device))
        return kLoginNoDeviceOrAdapter;
    const int mode = LoginModeFor(device.bIp);

    if (device.bIp == core::kAddressDdns) {
        unsigned char answer[ddns::kQueryResultSize] = {};
        int errorIndex = 0;
        const std::string serial(device.MAC, strnlen(device.MAC, sizeof device.MAC));
        if (m_env.ddns == nullptr || !m_env.ddns->QueryDevice(serial.c_str(), answer, &errorIndex))
            return kLoginRefused;
        center->EditDevice(deviceId, [&answer](DEVICE_INFO& record) { ApplyDdnsAnswer(answer, record); });
        // The local copy needs the answer too, since the address and port dialled below are read
        // from it, not from the record.
        ApplyDdnsAnswer(answer, device);
    }

    CNetSdkInterface* adapter = AdapterFor(device.DevFac);
    if (adapter == nullptr) {
        platform::DebugOutput(("con't find the netmodule----" + std::to_string(device.DevFac)).c_str());
        return kLoginNoDeviceOrAdapter;
    }
    // Stops a second login of an online device, which would open another handle and overwrite the
    // one in the record.
    if (center->GetDeviceState(deviceId) == core::kDeviceOnline)
        return kLoginAlreadyOnline;

    const std::string address = AdapterAddress(device, m_env.resolve);
    LOGIN_DEVICE_INFO info = LoginBlockFrom(device);
    const int handle =
        adapter->Qelv_LoginDevice(address.c_str(), device.Port, device.UserName, device.PassWord, &info, mode);
    if (handle == 0)
        return kLoginRefused;

    StoreLoginResult(deviceId, adapter, handle, info, changed);
    if (changed)
        SendNotify(NOTIFY_CHANNEL_COUNT, deviceId, 0);
    return kLoginDone;
}

// Publishes a login in steps: counts and names first, then the handle, and the online state only
// when the handle can be found in the record.
void CLoginDeviceMdl::StoreLoginResult(int deviceId, CNetSdkInterface* adapter, int handle,
                                       const LOGIN_DEVICE_INFO& info, bool& changed)
{
    CDataCenter* center = m_env.center;
    center->EditDevice(deviceId, [&](DEVICE_INFO& record) {
        // Compared before the record is overwritten. Stored counts of 16 and 4 against 16 and 8
        // give true; a difference in DigitChannel alone does not.
        changed = info.TotalChannel != record.TotalChannel || info.AlarmChannel != record.AlarmChannel;
        record.TotalChannel = info.TotalChannel;
        record.AlarmChannel = info.AlarmChannel;
        record.AlarmOutChannel = info.AlarmOutChannel;
        record.AudioChannel = info.AudioChannel;
        record.DigitChannel = info.DigitChannel;
        record.TalkChannel = info.TalkChannel;
        record.DevType = info.DevType;
        record.CfgLoginFlag = info.CfgLoginFlag;
        record.ExtFlag = info.ExtFlag;
    });

    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    if (adapter->Qelv_GetDevConfig(handle, QELV_CFG_CHANNEL_NAME, -1, nullptr, names.get(), kChannelNamesWaitMs, 0,
                                   false))
        center->SetChannelNames(deviceId, names.get());
    auto caps = std::make_unique<TALK_AUDIO_CAPS>();
    std::memset(caps.get(), 0, sizeof *caps);
    if (adapter->Qelv_GetDevConfig(handle, QELV_CFG_TALK_CAPS, -1, nullptr, caps.get(), kTalkCapsWaitMs, 0, false))
        center->SetTalkAudioCaps(deviceId, caps.get());

    int protocolId = 0;
    // Handle and protocol id are taken in one edit, because DeviceForHandle matches a message only
    // when both agree with the record.
    center->EditDevice(deviceId, [handle, &protocolId](DEVICE_INFO& record) {
        record.LoginHandle = handle;
        protocolId = record.DevFac;
    });
    // Drops the handles of an earlier login before the new one is entered.
    m_handles.RemoveDevice(deviceId);
    m_handles.Set(protocolId, handle, deviceId);
    center->SetDeviceState(deviceId, core::kDeviceOnline);
    m_alarms.Reset(deviceId, StartOnlyAlarmTypes(protocolId));
}

// Only a device in the queue is dialled; any other gets an already-online reply or the no-device
// code. The lock is held over the login, so AutoLoginPass cannot work on the same device
// meanwhile.
int CLoginDeviceMdl::HandelLoginDevice(const MODULE_MSG& msg)
{
    platform::DebugOutput(("CLoginDeviceMdl::HandelLoginDevice--" + std::to_string(msg.DeviceID)).c_str());
    int result = kLoginNoDeviceOrAdapter;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        AUTO_LOGIN_ENTRY entry;
        if (m_queue.Take(msg.DeviceID, &entry)) {
            bool changed = false;
            result = LoginDevice(msg.DeviceID, changed);
            if (result < 0) {
                BumpRetry(entry);
                m_queue.Append(entry);
            }
        } else if (m_env.center->GetDeviceState(msg.DeviceID) == core::kDeviceOnline) {
            result = kLoginAlreadyOnline;
        }
    }
    // On failure no reply is sent from here; the code goes back to the caller.
    if (result != kLoginDone && result != kLoginAlreadyOnline)
        return result;
    MODULE_MSG reply;
    MakeReply(msg, reply, result);
    SendMessage(reply);
    SendNotify(NOTIFY_LOGIN_STATE, msg.DeviceID, 0);
    return 0;
}

// Handles at most one device per call, the front entry, and puts it at the back when it must wait,
// so the next call reaches another device if one is queued.
void CLoginDeviceMdl::AutoLoginPass()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    AUTO_LOGIN_ENTRY entry;
    if (!m_queue.TakeFront(&entry))
        return;
    if (!IsLoginVisit(entry)) {
        BumpRetry(entry);
        m_queue.Append(entry);
        return;
    }
    bool changed = false;
    const int result = LoginDevice(entry.DeviceId, changed);
    if (result == kLoginDone || result == kLoginAlreadyOnline) {
        SendNotify(NOTIFY_LOGIN_STATE, entry.DeviceId, 0);
    } else if (result != kLoginNoDeviceOrAdapter) {
        // Reached when the login was refused; a device without a record or adapter is not appended
        // again and leaves the queue.
        BumpRetry(entry);
        m_queue.Append(entry);
    }
}

void CLoginDeviceMdl::AddAutoLogin(int deviceId)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // A device already queued keeps its place and its counters.
    m_queue.Add(deviceId);
}

void CLoginDeviceMdl::RemoveAutoLogin(int deviceId)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.Take(deviceId, nullptr);
}

bool CLoginDeviceMdl::FindQueued(int deviceId, AUTO_LOGIN_ENTRY* entry)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.Find(deviceId, entry);
}

size_t CLoginDeviceMdl::QueuedCount()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.Size();
}
