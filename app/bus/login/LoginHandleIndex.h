#pragma once
// Which device holds a login handle of an adapter, as this module stored it: adapter callbacks
// arrive for every message, and a walk over the whole device table each time would cost more
// than the message itself. A hit is only a hint; the caller checks it against the record.
#include <cstdint>
#include <map>
#include <mutex>

class CLoginHandleIndex {
public:
    void Set(int protocolId, int handle, int deviceId);
    void RemoveDevice(int deviceId);
    // The device stored for the handle, or 0.
    int Find(int protocolId, int handle);

private:
    static int64_t Key(int protocolId, int handle);

    std::mutex m_mutex;
    std::map<int64_t, int> m_devices;
};
