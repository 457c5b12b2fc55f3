/*
 * Builds the command records for presets and cruises and decides whether a reply still matters to
 * a dialog. Each builder takes the record from SetupRequest and fills just the fields its command
 * uses. The meaning of a field depends on the command: SubType is the speed for a preset but the
 * cruise number for a cruise. ReplyConcerns reads back what the builders stored, so both sides
 * must change together.
 */
#include "app/live/ptz/SetupRequests.h"

#include "app/live/ptz/PresetName.h"
#include "app/live/ptz/PtzConstants.h"

#include <cstring>

namespace ptz {

COMMAND_MSG SetupRequest(const PTZ_BINDING& binding, int code)
{
    COMMAND_MSG msg;
    // A byte-wise clear is valid only while COMMAND_MSG stays a plain record without members that
    // need construction.
    std::memset(&msg, 0, sizeof(msg));
    msg.Code = code;
    msg.Kind = MSG_KIND_REQUEST;
    msg.Channel = binding.channel;
    msg.DeviceID = binding.devId;
    msg.ContextID = binding.window;
    return msg;
}

COMMAND_MSG SetPresetRequest(const PTZ_BINDING& binding, int presetNo, int speed, int stay, const QString& name)
{
    COMMAND_MSG msg = SetupRequest(binding, kReqSetPreset);
    msg.SubType = speed;
    msg.Param1 = stay;
    msg.Param5 = presetNo;
    WritePresetName(name, presetNo, msg.Text1, static_cast<int>(sizeof(msg.Text1)));
    return msg;
}

COMMAND_MSG DeletePresetRequest(const PTZ_BINDING& binding, int presetNo, const QString& name)
{
    COMMAND_MSG msg = SetupRequest(binding, kReqDeletePreset);
    msg.Param5 = presetNo;
    WritePresetName(name, presetNo, msg.Text1, static_cast<int>(sizeof(msg.Text1)));
    return msg;
}

COMMAND_MSG AddCruisePointRequest(const PTZ_BINDING& binding, int cruiseNo, int presetNo, int stay, int speed,
                                  int pointIndex)
{
    COMMAND_MSG msg = SetupRequest(binding, kReqAddCruisePoint);
    msg.SubType = cruiseNo;
    msg.Param1 = presetNo;
    // The stay time goes in Param5 here, while SetPresetRequest puts it in Param1 and uses Param5
    // for the preset number.
    msg.Param5 = stay;
    msg.Param6 = speed;
    msg.Param7 = pointIndex;
    return msg;
}

COMMAND_MSG DeleteCruisePointRequest(const PTZ_BINDING& binding, int cruiseNo, int presetNo, int pointIndex)
{
    COMMAND_MSG msg = SetupRequest(binding, kReqDeleteCruisePoint);
    msg.SubType = cruiseNo;
    msg.Param1 = presetNo;
    msg.Param7 = pointIndex;
    return msg;
}

COMMAND_MSG ClearCruiseRequest(const PTZ_BINDING& binding, int cruiseNo)
{
    COMMAND_MSG msg = SetupRequest(binding, kReqClearCruise);
    msg.SubType = cruiseNo;
    return msg;
}

bool ReplyConcerns(const PTZ_BINDING& binding, const COMMAND_MSG& request, const COMMAND_MSG& reply,
                   int cruiseOnShow)
{
    if (reply.Result != 0)
        return false;
    if (request.ContextID != binding.window || request.DeviceID != binding.devId ||
        request.Channel != binding.channel)
        return false;
    // The other codes must not be compared: in a set-preset request SubType is a speed, so speed 5
    // would be refused while cruise 1 is on show.
    if (request.Code == kReqAddCruisePoint || request.Code == kReqDeleteCruisePoint)
        return request.SubType == cruiseOnShow;
    return true;
}

int TypedNumber(const QString& text)
{
    if (text.isEmpty())
        return 1;
    bool ok = false;
    // A number too large for int also fails the conversion and gives 0; a negative one such as
    // "-3" passes through.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

}  // namespace ptz
