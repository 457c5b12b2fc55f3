// The exported calls: a table of open connections keyed by handle.
#include "siblings/Gastel/include/Gastel.h"

#include "siblings/Gastel/GastelConnection.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr int kMaxHandle = 0x7FFFFFFF;
std::mutex g_mutex;
// Shared ownership lets a query finish on its connection even if another thread closes the handle
// meanwhile.
std::map<int, std::shared_ptr<gastel::Connection>> g_connections;
int g_nextHandle = 0;

// The lock covers only the lookup, so a query waiting for its answer does not hold up calls on
// other handles.
std::shared_ptr<gastel::Connection> Find(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_connections.find(handle);
    return it == g_connections.end() ? nullptr : it->second;
}

// Cuts the text to capacity - 1 bytes and always terminates it; capacity must be at least 1.
void CopyText(char* out, size_t capacity, const std::string& text)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

extern "C" int Gastel_ConnectDDNSServer(const char* address, int port)
{
    if (!address)
        return GASTEL_BAD_ARGUMENT;
    // Connecting can take up to 3000 ms, so it happens before the table is locked.
    auto connection = std::make_shared<gastel::Connection>();
    if (!connection->Open(address, port, gastel::kConnectTimeoutMs))
        return GASTEL_BAD_ARGUMENT;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Handles count up and wrap; one still open is never handed out twice.
    int handle = g_nextHandle;
    // After 0x7FFFFFFF the count returns to 0, which is a valid handle; negative values stay
    // reserved for errors.
    while (g_connections.count(handle))
        handle = handle == kMaxHandle ? 0 : handle + 1;
    g_nextHandle = handle == kMaxHandle ? 0 : handle + 1;
    g_connections[handle] = std::move(connection);
    return handle;
}

extern "C" int Gastel_QueryDevByID(int handle, const char* deviceId, void* result, int timeoutMs)
{
    // 63 bytes plus the terminator fill szDeviceId exactly, so the identifier is never cut.
    if (!deviceId || !result || std::strlen(deviceId) > gastel::kMaxDeviceIdBytes)
        return GASTEL_BAD_ARGUMENT;
    const std::shared_ptr<gastel::Connection> connection = Find(handle);
    if (!connection)
        return GASTEL_BAD_ARGUMENT;
    gastel::Answer answer;
    const int status = connection->Query(deviceId, &answer, timeoutMs);
    if (status != GASTEL_OK)
        return status;
    // Built locally and copied at the end: `result` stays untouched on failure, needs no
    // particular alignment, and gets zeros in the reserved fields.
    GASTEL_DEVICE_INFO info{};
    CopyText(info.szDeviceId, sizeof(info.szDeviceId), deviceId);
    CopyText(info.szAddress, sizeof(info.szAddress), answer.address);
    info.nPort = answer.port;
    info.nDevicePort = answer.port;
    info.nHttpPort = answer.httpPort;
    info.nMediaPort = answer.mediaPort;
    std::memcpy(result, &info, sizeof(info));
    return GASTEL_OK;
}

extern "C" void Gastel_Close(int handle)
{
    // Declared outside the locked block so that the connection's destructor, which closes the
    // socket, runs after the lock is released. A query still using the connection delays that
    // until it ends. Unknown handles are ignored.
    std::shared_ptr<gastel::Connection> closing;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_connections.find(handle);
        if (it == g_connections.end())
            return;
        closing = std::move(it->second);
        g_connections.erase(it);
    }
}
