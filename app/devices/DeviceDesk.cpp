/*
 * Holds the one desk pointer shared by the device pages, atomically and without owning it.
 */
#include "app/devices/DeviceDesk.h"

#include <atomic>

namespace devices {
namespace {
std::atomic<IDeviceDesk*> g_desk{nullptr};
}  // namespace

void SetDeviceDesk(IDeviceDesk* desk)
{
    g_desk.store(desk);
}

IDeviceDesk* GetDeviceDesk()
{
    return g_desk.load();
}

}  // namespace devices
