// The search thread: probe rounds against the simulator's search port until the run time is up
// or the search is ended; each device is reported once per search.
#include "sim/qv_search/QvSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "sim/devlink/DeviceLink.h"

namespace {

constexpr int kRoundMs = 300;

void Copy(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

struct Library {
  std::mutex lock;  // everything below
  bool initialised = false;
  QV_SearchResultProc proc = nullptr;
  void* user = nullptr;
  std::thread thread;
  std::atomic<bool> stop{false};

  // The program never de-initialises the library: a search thread still joinable when the
  // process ends is stopped and joined here instead of terminating the process.
  ~Library() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

Library& Lib() {
  static Library lib;
  return lib;
}

void Run(QV_SearchResultProc proc, void* user, std::atomic<bool>* stop) {
  std::set<std::string> seen;
  const uint16_t port = devlink::SearchPortFromEnvironment();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQvSearchRunMs);
  while (!*stop && std::chrono::steady_clock::now() < deadline) {
    std::vector<simproto::SearchAnswer> found;
    devlink::SearchDevices(port, simproto::Family::kKlw, kRoundMs, &found);
    for (const simproto::SearchAnswer& a : found) {
      if (*stop) return;
      if (!seen.insert(a.ip + ":" + std::to_string(a.port)).second) continue;
      QV_SEARCH_RECORD record;
      std::memset(&record, 0, sizeof(record));
      Copy(record.ip, sizeof(record.ip), a.ip);
      Copy(record.mask, sizeof(record.mask), a.mask);
      Copy(record.mac, sizeof(record.mac), a.mac);
      Copy(record.gateway, sizeof(record.gateway), a.gateway);
      Copy(record.name, sizeof(record.name), a.name);
      Copy(record.port, sizeof(record.port), std::to_string(a.port));
      record.typeCode = a.typeCode;
      proc(0, 1, &record, user);
    }
  }
}

// Ends a running search; the caller holds the library lock.
void JoinLocked(Library& lib) {
  lib.stop = true;
  if (lib.thread.joinable()) lib.thread.join();
  lib.stop = false;
}

}  // namespace

QV_SEARCH_API int QV_SEARCH_Init() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  lib.initialised = true;
  return 0;
}

QV_SEARCH_API int QV_SEARCH_DeInit() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  JoinLocked(lib);
  lib.initialised = false;
  lib.proc = nullptr;
  lib.user = nullptr;
  return 0;
}

QV_SEARCH_API int QV_SEARCH_RegistSearchResultProc(QV_SearchResultProc proc, void* user) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  lib.proc = proc;
  lib.user = user;
  return 0;
}

QV_SEARCH_API int QV_SEARCH_Start() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  if (!lib.initialised || !lib.proc) return -1;
  JoinLocked(lib);
  lib.thread = std::thread(Run, lib.proc, lib.user, &lib.stop);
  return 0;
}
