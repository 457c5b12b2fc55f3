// PTZ commands (252-261): one Qelv_SendPtzCtrl each; the data center's presets, cruises and PTZ
// activity change only after the adapter took the command.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/ConfigureDevice.h"
#include "app/bus/configure/PtzParamBlock.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/records/PtzRecords.h"
#include "app/sdk/NetSdkInterface.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace configure;

namespace {

// Each handler starts from this block, so the parameters it does not set, the flags and the
// reserved bytes reach the adapter as zero.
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
    // The record keeps the number in one byte, so only 0 to 255 keep their value. The other fields
    // stay zero for the caller to fill.
    preset.PresetNo = static_cast<uint8_t>(presetNo);
    return preset;
}

// The caller's text, cut to fit the name field with its NUL.
void CopyName(char (&name)[dc::kPresetNameSize], const char* text, size_t textSize)
{
    // The bounded length lets `text` come without a NUL. `name` is a reference to the array, so
    // sizeof gives the size of the field and not of a pointer; one byte of it is kept for the NUL.
    const size_t length = std::min(strnlen(text, textSize), sizeof name - 1);
    std::memcpy(name, text, length);
    name[length] = '\0';
}

// A cruise point of the request's channel and cruise going to `preset`.
PTZ_CRUISE_POINT CruisePoint(const MODULE_MSG& msg, const PTZ_PRESET& preset)
{
    PTZ_CRUISE_POINT point;
    std::memset(&point, 0, sizeof point);
    point.Channel = static_cast<uint16_t>(msg.Channel);
    point.CruiseNo = static_cast<uint16_t>(msg.SubType);
    point.Point = preset;
    return point;
}

bool ValueCommand(int command)
{
    return std::find(std::begin(kPtzValueCommands), std::end(kPtzValueCommands), command) !=
           std::end(kPtzValueCommands);
}

}  // namespace

// Common path of the handlers whose command needs a login: check the device, send, update the data
// center through `stored`, answer. A refused command leaves the data center untouched and is not
// answered here. `stored` may be empty, as for the movements, which change no stored list.
int CConfigureMdl::RunPtz(const MODULE_MSG& msg, int command, PTZ_PARAM_BLOCK block, int flag,
                          const std::function<void(const QString& key)>& stored)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    const int login = device.Record().LoginHandle;
    // The extra argument is an int: no buffer address fits it here, so none is passed and a
    // list reads as the device's empty answer.
    if (login == 0 || !device.Adapter()->Qelv_SendPtzCtrl(login, msg.Channel, command, &block, 0, flag, false))
        return kConfigureFailed;
    // The callback runs before the answer, so whoever reacts to the answer reads the updated
    // lists. It also runs before this method returns, which is why the handlers may let their
    // lambdas capture local variables by reference.
    if (stored)
        stored(PtzChannelKey(msg.DeviceID, msg.Channel));
    Answer(msg, 0);
    return 0;
}

int CConfigureMdl::HandleGetPresets(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.List = 1;
    auto list = std::make_unique<PTZ_PRESET_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    // RunPtz passes no buffer to the adapter, so the list is still all zero when it replaces the
    // presets stored under the key.
    return RunPtz(msg, kPtzGetPresets, block, kPtzFlagPreset,
                  [&](const QString& key) { m_env.center->SetPresets(key, *list); });
}

int CConfigureMdl::HandleAddPreset(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param5;
    // The device gets only the preset number, in Param[1]. The name and the other values are kept
    // in the data center alone, with SubType going to Param1 and the message's Param1 to Param2.
    return RunPtz(msg, kPtzAddPreset, block, kPtzFlagPreset, [&](const QString& key) {
        PTZ_PRESET preset = PresetNumbered(msg.Param5);
        preset.Channel = static_cast<uint8_t>(msg.Channel);
        preset.Param1 = static_cast<uint8_t>(msg.SubType);
        preset.Param2 = static_cast<uint8_t>(msg.Param1);
        CopyName(preset.Name, msg.Text1, sizeof msg.Text1);
        m_env.center->AddPreset(key, &preset);
    });
}

int CConfigureMdl::HandleDeletePreset(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param5;
    return RunPtz(msg, kPtzDeletePreset, block, kPtzFlagPreset, [&](const QString& key) {
        const PTZ_PRESET preset = PresetNumbered(msg.Param5);
        m_env.center->DeletePreset(key, &preset);
        // The cruises refer to presets by number, so the deleted one is taken out of them too;
        // otherwise they would keep points that lead to no preset.
        m_env.center->RemovePresetFromCruises(key, &preset);
    });
}

int CConfigureMdl::HandleGetCruises(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.List = 1;
    auto list = std::make_unique<PTZ_CRUISE_LIST>();
    std::memset(list.get(), 0, sizeof *list);
    return RunPtz(msg, kPtzGetCruises, block, kPtzFlagPreset,
                  [&](const QString& key) { m_env.center->SetCruises(key, list.get()); });
}

int CConfigureMdl::HandleAddCruisePoint(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    // The block and the stored point hold the last three values in opposite order. With Param5 =
    // 10, Param6 = 20 and Param7 = 30 the block gets 10, 20, 30 in Param[2] to Param[4], while the
    // point gets Param0 = 30, Param1 = 20 and Param2 = 10. The point keeps each of them in one
    // byte.
    block.Param[0] = msg.SubType;
    block.Param[1] = msg.Param1;
    block.Param[2] = msg.Param5;
    block.Param[3] = msg.Param6;
    block.Param[4] = msg.Param7;
    return RunPtz(msg, kPtzAddCruisePoint, block, kPtzFlagPreset, [&](const QString& key) {
        PTZ_CRUISE_POINT point = CruisePoint(msg, PresetNumbered(msg.Param1));
        point.Point.Param0 = static_cast<uint8_t>(msg.Param7);
        point.Point.Param1 = static_cast<uint8_t>(msg.Param6);
        point.Point.Param2 = static_cast<uint8_t>(msg.Param5);
        m_env.center->AddCruisePoint(key, &point);
    });
}

int CConfigureMdl::HandleDeleteCruisePoint(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.SubType;
    block.Param[1] = msg.Param1;
    block.Param[4] = msg.Param7;
    return RunPtz(msg, kPtzDeleteCruisePoint, block, kPtzFlagPreset, [&](const QString& key) {
        // The stored preset is preferred because it carries its full record; if the data center
        // does not know the number, a record with only the number set stands in.
        const PTZ_CRUISE_POINT point =
            CruisePoint(msg, m_env.center->FindPreset(key, msg.Param1).value_or(PresetNumbered(msg.Param1)));
        // The device drops every visit of the preset from the cruise; the store takes one a call.
        std::vector<PTZ_PRESET> points;
        m_env.center->GetCruisePointList(key, msg.SubType, points);
        // The visits are counted before the first deletion, as the list shrinks with each call.
        // For a cruise over presets 5, 7, 5 and a request to delete 5, visits is 2 and the store
        // is called twice, leaving 7.
        const auto visits = std::count_if(points.begin(), points.end(), [&point](const PTZ_PRESET& visit) {
            return visit.PresetNo == point.Point.PresetNo;
        });
        for (auto i = visits; i > 0; --i)
            m_env.center->DeleteCruisePoint(key, &point, dc::kCruisePointByPreset);
    });
}

int CConfigureMdl::HandleClearCruise(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[0] = msg.SubType;
    return RunPtz(msg, kPtzClearCruise, block, kPtzFlagPreset,
                  [&](const QString& key) { m_env.center->DeleteCruise(key, msg.SubType); });
}

int CConfigureMdl::HandlePtzDirection(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    // Both parameters get the same value from Param1, whichever direction SubType asks for.
    // HandlePtzLens sets only the second one.
    block.Param[0] = msg.Param1;
    block.Param[1] = msg.Param1;
    block.Stop = msg.Param6 != 0 ? 1 : 0;
    int login = 0;
    // This handle is read for the trace line only; RunPtz takes its own from the device record
    // before it sends.
    m_env.center->EditDevice(msg.DeviceID, [&login](DEVICE_INFO& record) { login = record.LoginHandle; });
    char line[160];
    std::snprintf(line, sizeof line, "HandlePtzDirection-----loginID:%d,nChannel:%d,nDirection:%d,bStop:%d", login,
                  msg.Channel, msg.SubType, block.Stop);
    platform::DebugOutput(line);
    return RunPtz(msg, msg.SubType, block, kPtzFlagMove, nullptr);
}

int CConfigureMdl::HandlePtzLens(const MODULE_MSG& msg)
{
    PTZ_PARAM_BLOCK block = ZeroBlock();
    block.Param[1] = msg.Param1;
    // Any non-zero Param6 becomes exactly 1, the value the block defines as the end of a movement.
    block.Stop = msg.Param6 != 0 ? 1 : 0;
    return RunPtz(msg, msg.SubType, block, kPtzFlagMove, nullptr);
}

// Sends by itself instead of through RunPtz, which would refuse a device with login handle 0. A
// parked message returns 0 without an answer from here.
int CConfigureMdl::HandlePtzOther(const MODULE_MSG& msg)
{
    CConfigureDevice device(m_env.center, m_env.sdk, msg.DeviceID);
    if (!device.IsUsable())
        return kConfigureFailed;
    if (ParkUntilLoggedIn(msg))
        return 0;
    const int command = msg.SubType;
    PTZ_PARAM_BLOCK block = ZeroBlock();
    // The command decides which parameter carries Param1: the second for a preset, the first for a
    // cruise run or a value command. A command outside these branches goes out with a block of
    // zeros.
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
    // The first matching rule wins and ends the loop. A negative rule.stop fits both states, while
    // a rule with stop 1 is passed over when block.Stop is 0. Only a cruise run can set Stop, so
    // for other commands a rule with stop 1 does not match.
    for (const PTZ_ACTIVITY_RULE& rule : kPtzActivityRules) {
        if (rule.command != command || (rule.stop >= 0 && rule.stop != block.Stop))
            continue;
        const QString key = PtzChannelKey(msg.DeviceID, msg.Channel);
        PTZ_STATE state;
        // The current state is fetched first, so that writing it back changes only the activity
        // and the device id.
        m_env.center->GetPtzState(key, &state);
        state.Activity = rule.activity;
        state.DevID = msg.DeviceID;
        m_env.center->SetPtzState(key, state);
        break;
    }
    Answer(msg, 0);
    return 0;
}
