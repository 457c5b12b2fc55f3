// PTZ commands (252-261): one Qelv_SendPtzCtrl each; the data center's presets, cruises and PTZ
// activity change only after the adapter took the command.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/bus/configure/PtzParamBlock.h"
#include "app/bus/sdk/NetSdkInterface.h"
#include "app/core/DataCenter.h"
#include "app/core/PtzRecords.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace configure;

namespace {

PTZ_PARAM_BLOCK ZeroBlock()
{
    PTZ_PARAM_BLOCK block;
    std::memset(&block, 0, sizeof block);
    return block;
}

PTZ_PRESET PresetNumbered(int presetNo)
{
    PTZ_PRESET preset;
    std::memset(&preset, 0, sizeof preset);
    preset.PresetNo = static_cast<uint8_t>(presetNo);
    return preset;
}

// The caller's text, cut to fit the name field with its NUL.
void CopyName(char (&name)[dc::kPresetNameSize], const char* text, size_t textSize)
{
    const size_t length = std::min(strnlen(text, textSize), sizeof name - 1);
    std::memcpy(name, text, length);
    name[length] = '\0';
}

bool ValueCommand(int command)
{
    return std::find(std::begin(kPtzValueCommands), std::end(kPtzValueCommands), command) !=
           std::end(kPtzValueCommands);
}

}  // namespace

bool CConfigureMdl::SendPtz(CConfigureDevice& device, const MODULE_MSG& msg, int command, PTZ_PARAM_BLOCK& block,
                            int flag)
{
    const int login = device.Record().LoginHandle;
    if (login == 0)
        return false;
    // The extra argument is an int: no buffer address fits it here, so none is passed and a
    // list reads as the device's empty answer.
    return device.Adapter()->Qelv_SendPtzCtrl(login, msg.Channel, command, &block, 0, flag, false);
}

int CConfigureMdl::HandleGetPresets(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.List = 1;
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    if (!SendPtz(device, msg, kPtzGetPresets, block, kPtzFlagPreset))
        return kConfigureFailed;
    m_env.center->SetPresets(PtzChannelKey(msg.DeviceID, msg.Channel), *list);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleAddPreset(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param5;
    if (!SendPtz(device, msg, kPtzAddPreset, block, kPtzFlagPreset))
        return kConfigureFailed;
    PTZ_PRESET preset = PresetNumbered(msg.Param5);
    preset.Channel = static_cast<uint8_t>(msg.Channel);
    preset.Param1 = static_cast<uint8_t>(msg.SubType);
    preset.Param2 = static_cast<uint8_t>(msg.Param1);
    CopyName(preset.Name, msg.Text1, sizeof msg.Text1);
    m_env.center->AddPreset(PtzChannelKey(msg.DeviceID, msg.Channel), &preset);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleDeletePreset(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param5;
    if (!SendPtz(device, msg, kPtzDeletePreset, block, kPtzFlagPreset))
        return kConfigureFailed;
    const QString key = PtzChannelKey(msg.DeviceID, msg.Channel);
    const PTZ_PRESET preset = PresetNumbered(msg.Param5);
    m_env.center->DeletePreset(key, &preset);
    m_env.center->RemovePresetFromCruises(key, &preset);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleGetCruises(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.List = 1;
    auto list = std::make_unique<PTZ_CRUISE_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    if (!SendPtz(device, msg, kPtzGetCruises, block, kPtzFlagPreset))
        return kConfigureFailed;
    m_env.center->SetCruises(PtzChannelKey(msg.DeviceID, msg.Channel), list.get());
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleAddCruisePoint(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.SubType;
    block.Param[1] = msg.Param1;
    block.Param[2] = msg.Param5;
    block.Param[3] = msg.Param6;
    block.Param[4] = msg.Param7;
    if (!SendPtz(device, msg, kPtzAddCruisePoint, block, kPtzFlagPreset))
        return kConfigureFailed;
    PTZ_CRUISE_POINT point;
    std::memset(&point, 0, sizeof point);
    point.Channel = static_cast<uint16_t>(msg.Channel);
    point.CruiseNo = static_cast<uint16_t>(msg.SubType);
    point.Point = PresetNumbered(msg.Param1);
    point.Point.Param0 = static_cast<uint8_t>(msg.Param7);
    point.Point.Param1 = static_cast<uint8_t>(msg.Param6);
    point.Point.Param2 = static_cast<uint8_t>(msg.Param5);
    m_env.center->AddCruisePoint(PtzChannelKey(msg.DeviceID, msg.Channel), &point);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleDeleteCruisePoint(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.SubType;
    block.Param[1] = msg.Param1;
    block.Param[4] = msg.Param7;
    if (!SendPtz(device, msg, kPtzDeleteCruisePoint, block, kPtzFlagPreset))
        return kConfigureFailed;
    const QString key = PtzChannelKey(msg.DeviceID, msg.Channel);
    PTZ_CRUISE_POINT point;
    std::memset(&point, 0, sizeof point);
    point.Channel = static_cast<uint16_t>(msg.Channel);
    point.CruiseNo = static_cast<uint16_t>(msg.SubType);
    point.Point = m_env.center->FindPreset(key, msg.Param1).value_or(PresetNumbered(msg.Param1));
    m_env.center->DeleteCruisePoint(key, &point, dc::kCruisePointByPreset);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleClearCruise(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.SubType;
    if (!SendPtz(device, msg, kPtzClearCruise, block, kPtzFlagPreset))
        return kConfigureFailed;
    m_env.center->DeleteCruise(PtzChannelKey(msg.DeviceID, msg.Channel), msg.SubType);
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandlePtzDirection(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.Param1;
    block.Param[1] = msg.Param1;
    block.Stop = msg.Param6 != 0 ? 1 : 0;
    char line[160];
    std::snprintf(line, sizeof line, "HandlePtzDirection-----loginID:%d,nChannel:%d,nDirection:%d,bStop:%d",
                  device.Record().LoginHandle, msg.Channel, msg.SubType, block.Stop);
    platform::DebugOutput(line);
    if (!SendPtz(device, msg, msg.SubType, block, kPtzFlagMove))
        return kConfigureFailed;
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandlePtzLens(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param1;
    block.Stop = msg.Param6 != 0 ? 1 : 0;
    if (!SendPtz(device, msg, msg.SubType, block, kPtzFlagMove))
        return kConfigureFailed;
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandlePtzOther(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    if (ParkUntilLoggedIn(msg))
        return 0;
    const int command = msg.SubType;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    if (command == kPtzGoToPreset) {
        block.Param[1] = msg.Param1;
    } else if (command == kPtzCruiseRun) {
        block.Param[0] = msg.Param1;
        block.Stop = msg.Param6 != 0 ? 1 : 0;
    } else if (ValueCommand(command)) {
        block.Param[0] = msg.Param1;
    }
    // Whatever handle the device holds: an offline device gets the command tried at once.
    if (!device.Adapter()->Qelv_SendPtzCtrl(device.Record().LoginHandle, msg.Channel, command, &block, 0,
                                            kPtzFlagMove, false))
        return kConfigureFailed;
    for (const PTZ_ACTIVITY_RULE& rule : kPtzActivityRules) {
        if (rule.command != command || (rule.stop >= 0 && rule.stop != block.Stop))
            continue;
        const QString key = PtzChannelKey(msg.DeviceID, msg.Channel);
        PTZ_STATE state;
        m_env.center->GetPtzState(key, &state);
        state.Activity = rule.activity;
        state.DevID = msg.DeviceID;
        m_env.center->SetPtzState(key, state);
        break;
    }
    Answer(msg, 0);
    return 0;
}
