/*
 * Turns the mediator's requests into command messages and hands them to the post function given at
 * construction.
 */
#include "app/mainwnd/mediator/DeviceLinks.h"

#include "app/bus/hub/ResultRouting.h"

namespace mainwnd {

void CBusDeviceLinks::PostNotice(int code, int deviceId, int loginHandle, int protocolId)
{
    // Zeroed first, so fields not set below go out as 0. The message lives only during this call,
    // so m_post must not keep the pointer.
    COMMAND_MSG msg{};
    msg.Code = code;
    msg.Kind = hub::kKindNotification;
    msg.DeviceID = deviceId;
    msg.Param5 = loginHandle;
    msg.SubType = protocolId;
    m_post(&msg);
}

void CBusDeviceLinks::AddAutoLogin(int deviceId)
{
    PostNotice(CMD_AUTO_LOGIN_ADD, deviceId);
}

void CBusDeviceLinks::RemoveAutoLogin(int deviceId)
{
    PostNotice(CMD_AUTO_LOGIN_REMOVE, deviceId);
}

void CBusDeviceLinks::SetDeviceDisconnected(int deviceId)
{
    PostNotice(CMD_DEVICE_OFFLINE, deviceId);
}

void CBusDeviceLinks::CloseDeviceAndLogout(int deviceId, int loginHandle, int protocolId)
{
    // The close function takes over completely; no logout notice is posted here.
    if (m_close) {
        m_close(deviceId, loginHandle, protocolId);
        return;
    }
    PostNotice(CMD_LOGOUT_DEVICE, deviceId, loginHandle, protocolId);
}

}  // namespace mainwnd
