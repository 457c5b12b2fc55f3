// Device configuration (262-265, 272, 273): reads and writes over the configuration login
// handle; the data center changes only after a successful read.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/BlockFields.h"
#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/core/DataCenter.h"
#include "app/sdk/NetSdkInterface.h"

#include <cstring>
#include <functional>
#include <memory>

using namespace configure;

namespace {

// The names are allocated on the heap and zeroed, so a read or lookup that fills only part of them
// leaves zeros in the rest.
std::unique_ptr<KD_CHANNELNAME_CFG> ZeroNames()
{
    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    return names;
}

}  // namespace

// Every failure returns the error result without a reply of its own; a success replies 0 here, so
// the work must not answer the message itself.
int CConfigureMdl::RunConfig(const MODULE_MSG& msg, bool parks,
                             const std::function<bool(CNetSdkInterface* adapter, int handle)>& work)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    // This comes after the device check, so no login is requested for a device that is missing or
    // has no adapter. It comes before the handle is taken, since a logged-out device may not have
    // one yet. The 0 means that the reply comes later.
    if (parks && ParkUntilLoggedIn(msg))
        return 0;
    const int handle = device.ConfigLoginHandle();
    // The work is skipped without a handle, so it may count on a nonzero one.
    if (handle == 0 || !work(device.Adapter(), handle))
        return kConfigureFailed;
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleGetConfig(const MODULE_MSG& msg)
{
    void* input = nullptr;
    void* output = nullptr;
    // The input in Param4 may be absent and then reaches the adapter as null; the output in Param3
    // is required. Both are resolved before the device is touched, so a bad key costs no device
    // call.
    if (!ResolveBuffer(m_env.handles, msg.Param4, true, &input) ||
        !ResolveBuffer(m_env.handles, msg.Param3, false, &output))
        return kConfigureFailed;
    return RunConfig(msg, false, [&](CNetSdkInterface* adapter, int handle) {
        // The adapter writes straight into the sender's buffer, which must stay alive until the
        // reply and be large enough for the configuration in Param5.
        return adapter->Qelv_GetDevConfig(handle, msg.Param5, msg.SubType, input, output, kConfigReadWaitMs,
                                          msg.Channel, false);
    });
}

int CConfigureMdl::HandleSetConfig(const MODULE_MSG& msg)
{
    void* buffer = nullptr;
    if (!ResolveBuffer(m_env.handles, msg.Param3, false, &buffer))
        return kConfigureFailed;
    return RunConfig(msg, false, [&](CNetSdkInterface* adapter, int handle) {
        // Param5 selects the configuration, and SubType and Channel are passed through unchecked
        // in the same roles as in the read.
        return adapter->Qelv_SetDevConfig(handle, msg.Param5, msg.SubType, buffer, msg.Channel, false);
    });
}

int CConfigureMdl::HandleGetChannelName(const MODULE_MSG& msg)
{
    return RunConfig(msg, false, [&](CNetSdkInterface* adapter, int handle) {
        auto names = ZeroNames();
        // The read goes into a local block, so a failed one leaves the data center's names as they
        // were.
        if (!adapter->Qelv_GetDevConfig(handle, QELV_CFG_CHANNEL_NAME, kWholeDevice, nullptr, names.get(),
                                        kConfigReadWaitMs, 0, false))
            return false;
        m_env.center->SetChannelNames(msg.DeviceID, names.get());
        return true;
    });
}

int CConfigureMdl::HandleSetChannelName(const MODULE_MSG& msg)
{
    return RunConfig(msg, false, [&](CNetSdkInterface* adapter, int handle) {
        // The GUI stored the new names before it asked; a device without names writes zeros.
        auto names = ZeroNames();
        m_env.center->GetChannelNames(msg.DeviceID, names.get());
        return adapter->Qelv_SetDevConfig(handle, QELV_CFG_CHANNEL_NAME, kWholeDevice, names.get(), 0, false);
    });
}

// Finds out whether a channel's stream needs decode parameters and keeps the answer as a flag in
// the data center. The reply says only that the check worked; the flag is read from there.
int CConfigureMdl::HandleStreamConfig(const MODULE_MSG& msg)
{
    return RunConfig(msg, true, [&](CNetSdkInterface* adapter, int handle) {
        unsigned char streamEx[kStreamExBlockSize] = {};
        unsigned char stream[kStreamBlockSize] = {};
        // Both blocks are needed for the decision. If the first read fails the second is not
        // tried, and the stored flag stays as it was.
        if (!adapter->Qelv_GetDevConfig(handle, QELV_CFG_STREAM_EX, msg.Channel, nullptr, streamEx,
                                        kConfigReadWaitMs, 0, false) ||
            !adapter->Qelv_GetDevConfig(handle, QELV_CFG_STREAM, msg.Channel, nullptr, stream, kAdapterChoosesWait,
                                        0, false))
            return false;
        // With 8 at offset 4, 0 at offset 8 and a nonzero byte at offset 136, the flag becomes 1.
        // With 10 at offset 8, or a zero byte at 136, it becomes 0.
        const bool needsParameters = IntAt(streamEx, 4) == kStreamNeedsKind &&
                                     IntAt(streamEx, 8) != kStreamExempt && stream[kStreamFlagOffset] != 0;
        CHANNEL_EXT_INFO info;
        // A nonzero result means there is no entry to build on, so a fresh one is set up with its
        // keys. An existing entry keeps all its fields but the flag.
        if (m_env.center->GetChannelExtInfo(msg.DeviceID, msg.Channel, &info) != 0) {
            info = CHANNEL_EXT_INFO();
            info.DevID = msg.DeviceID;
            info.Channel = msg.Channel;
        }
        info.Flag = needsParameters ? 1 : 0;
        m_env.center->SetChannelExtInfo(msg.DeviceID, msg.Channel, info);
        return true;
    });
}

int CConfigureMdl::HandleIoControl(const MODULE_MSG& msg)
{
    // Other control types are refused before the device is looked up, because the value built
    // below has the layout of the alarm-output switch.
    if (msg.Param5 != kIoAlarmOutput)
        return kConfigureFailed;
    return RunConfig(msg, false, [&](CNetSdkInterface* adapter, int handle) {
        // Two 16-bit values, four bytes in all: SubType cut to 16 bits, then the switch. Any
        // nonzero Channel counts as on, so SubType 2 with Channel 7 sends {2, 1}.
        uint16_t value[2] = {static_cast<uint16_t>(msg.SubType), static_cast<uint16_t>(msg.Channel != 0 ? 1 : 0)};
        return adapter->Qelv_IoControl(handle, kIoAlarmOutput, value, sizeof value);
    });
}
