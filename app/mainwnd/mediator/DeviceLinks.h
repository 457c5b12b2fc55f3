#pragma once
// What the mediator asks of the bus side when devices come and go: the auto-login queue, the
// re-login of a device whose connection data changed, and the logout of a deleted device.
#include "app/core/records/BusRecords.h"

#include <functional>

namespace mainwnd {

class IDeviceLinks {
public:
    virtual ~IDeviceLinks() = default;
    virtual void AddAutoLogin(int deviceId) = 0;
    virtual void RemoveAutoLogin(int deviceId) = 0;
    virtual void SetDeviceDisconnected(int deviceId) = 0;
    // The handle and protocol travel along because the device leaves the data center.
    virtual void CloseDeviceAndLogout(int deviceId, int loginHandle, int protocolId) = 0;
};

// The links as bus notifications to the login module (203, 204, 205, 206), posted through the
// command hub. A deleted device goes through `close` when one is given (the live-video handle,
// which first closes every window showing it and logs it out once the videos are closed);
// without one it is logged out by notification alone.
class CBusDeviceLinks final : public IDeviceLinks {
public:
    using PostFn = std::function<int(COMMAND_MSG* msg)>;
    using CloseFn = std::function<void(int deviceId, int loginHandle, int protocolId)>;
    explicit CBusDeviceLinks(PostFn post, CloseFn close = CloseFn())
        : m_post(std::move(post)), m_close(std::move(close))
    {
    }

    void AddAutoLogin(int deviceId) override;
    void RemoveAutoLogin(int deviceId) override;
    void SetDeviceDisconnected(int deviceId) override;
    void CloseDeviceAndLogout(int deviceId, int loginHandle, int protocolId) override;

private:
    void PostNotice(int code, int deviceId, int loginHandle = 0, int protocolId = 0);

    PostFn m_post;
    CloseFn m_close;
};

}  // namespace mainwnd
