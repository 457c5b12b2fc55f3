// LAN search: probes the simulated LAN (devsim's search port on loopback) in short rounds until
// stopped, handing each device found to the callback once.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "sim/netsdk/NetSdkState.h"

using namespace sknet;

namespace {

// With 200 rounds of 300 ms, an unstopped search ends after about 60 seconds. A longer round also
// makes stopping slower, as the flag is not looked at while a round is running.
constexpr int kRoundMs = 300;
// A search nobody stops ends by itself after this many rounds.
constexpr int kMaxRounds = 200;

// The type text of a device type code.
const char* TypeText(int32_t code) {
  // Several codes share the NVR text, and a code without a case reads as DVR.
  switch (code) {
    case 20: return "IPC";
    case 28: return "HVR";
    case 31: return "NVS";
    case 3: case 21: case 22: case 23: case 24: case 26: return "NVR";
    default: return "DVR";
  }
}

void Copy(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

// Body of the search thread. The raw pointer stays valid because StopSearch and Cleanup keep the
// search until they have joined the thread. A search that ends by itself stays registered until
// one of them collects it.
void RunSearch(Search* search, SKNET_SearchCallback callback, void* user) {
  std::set<std::string> seen;
  const uint16_t port = devlink::SearchPortFromEnvironment();
  for (int round = 0; round < kMaxRounds && !search->stop; ++round) {
    std::vector<simproto::SearchAnswer> found;
    devlink::SearchDevices(port, simproto::Family::kSk, kRoundMs, &found);
    for (const simproto::SearchAnswer& a : found) {
      if (search->stop) return;
      // Devices answer in every round, so each is remembered by address and port; two ports on one
      // address count as two devices.
      const std::string key = a.ip + ":" + std::to_string(a.port);
      if (!seen.insert(key).second) continue;
      SK_SEARCH_DEVICE device;
      std::memset(&device, 0, sizeof(device));
      Copy(device.ip, sizeof(device.ip), a.ip);
      device.port = a.port;
      Copy(device.mac, sizeof(device.mac), a.mac);
      Copy(device.deviceType, sizeof(device.deviceType), TypeText(a.typeCode));
      Copy(device.name, sizeof(device.name), a.name);
      if (callback) callback(&device, user);
    }
  }
}

}  // namespace

// The lock is held until the thread is stored, so no stop or cleanup can find the search without
// its thread. The callback may run before the caller has received the handle.
SKNET_API int SKNET_StartSearch(SKNET_SearchCallback callback, void* user, int) {
  Library& lib = Library::Get();
  auto search = std::make_shared<Search>();
  std::lock_guard<std::mutex> lock(lib.mu);
  if (!lib.initialised) {
    SetLastError(SKNET_ERR_NOT_INITIALISED);
    return 0;
  }
  search->handle = lib.NextHandle();
  lib.searches[search->handle] = search;
  search->thread = std::thread(RunSearch, search.get(), callback, user);
  SetLastError(SKNET_OK);
  return search->handle;
}

// Joins outside the lock, since a callback still running may call library functions that need it.
// It must not be called from the search callback itself, as the thread would then join itself.
SKNET_API int SKNET_StopSearch(int handle) {
  Library& lib = Library::Get();
  std::shared_ptr<Search> search;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    auto it = lib.searches.find(handle);
    if (it == lib.searches.end()) {
      SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
      return 0;
    }
    search = it->second;
    lib.searches.erase(it);
  }
  search->stop = true;
  if (search->thread.joinable()) search->thread.join();
  SetLastError(SKNET_OK);
  return 1;
}
