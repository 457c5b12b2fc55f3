// Searchers: each runs its probe rounds on a thread of its own and reports new devices.
#include "sim/AutoSearchDevice/AutoSearchDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "sim/devlink/DeviceLink.h"

namespace {

// Time given to each probe call. The stop flag is not looked at during the call, so stopping a
// search can wait for the current round.
constexpr int kRoundMs = 300;
// A search nobody stops ends by itself after this many rounds.
constexpr int kMaxRounds = 200;

// Zero-fills the field, then copies at most size - 1 bytes, so cut text still ends in a zero: a
// 32-byte mask holds up to 31 characters. The size must be above 0, or size - 1 would wrap.
void Copy(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

struct Searcher {
  std::mutex mu;  // the thread and the running flag's owner
  std::thread thread;
  // Atomic because the search thread uses both flags without taking the mutex.
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
};

// Thread body. It must not lock the searcher's mutex, since Join holds that while waiting for this
// thread. For the same reason a callback must not stop or destroy its own searcher.
void Run(Searcher* searcher, ASD_ResultCallback callback, void* user) {
  std::set<std::string> seen;
  const uint16_t port = devlink::SearchPortFromEnvironment();
  for (int round = 0; round < kMaxRounds && !searcher->stop; ++round) {
    std::vector<simproto::SearchAnswer> found;
    devlink::SearchDevices(port, simproto::Family::kYoko, kRoundMs, &found);
    for (const simproto::SearchAnswer& a : found) {
      if (searcher->stop) break;
      // Devices answer in every round; only the first answer per address and port passes. The set
      // belongs to this run, so a new start reports the same devices again.
      if (!seen.insert(a.ip + ":" + std::to_string(a.port)).second) continue;
      ASD_DEVICE_RECORD record;
      std::memset(&record, 0, sizeof(record));
      Copy(record.name, sizeof(record.name), a.name);
      Copy(record.mac, sizeof(record.mac), a.mac);
      record.port = a.port;
      record.typeCode = a.typeCode;
      Copy(record.ip, sizeof(record.ip), a.ip);
      Copy(record.mask, sizeof(record.mask), a.mask);
      Copy(record.gateway, sizeof(record.gateway), a.gateway);
      callback(&record, user);
    }
  }
  // Also reached when the round limit ends the search, so that ASD_Check reports the end and
  // ASD_Start accepts a new search.
  searcher->running = false;
}

void Join(Searcher& searcher) {
  std::lock_guard<std::mutex> lock(searcher.mu);
  // Set before joining, or the wait would last until the round limit. Calling Join again is
  // harmless, as no joinable thread is left.
  searcher.stop = true;
  if (searcher.thread.joinable()) searcher.thread.join();
  searcher.running = false;
}

struct Library {
  std::mutex mu;  // everything below
  bool initialised = false;
  int nextHandle = 1;
  std::map<int, std::shared_ptr<Searcher>> searchers;
};

Library& Lib() {
  static Library lib;
  return lib;
}

// Returns a shared copy, so the searcher outlives its removal from the table for as long as the
// caller uses it.
std::shared_ptr<Searcher> Find(int handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  auto it = lib.searchers.find(handle);
  return it == lib.searchers.end() ? nullptr : it->second;
}

}  // namespace

ASD_API int ASD_Initialize() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.initialised = true;
  return 0;
}

ASD_API void ASD_Cleanup() {
  Library& lib = Lib();
  std::map<int, std::shared_ptr<Searcher>> searchers;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    lib.initialised = false;
    // Emptied under the lock but joined outside it, so callbacks still running can call into the
    // library without blocking on the table.
    searchers.swap(lib.searchers);
  }
  for (auto& entry : searchers) Join(*entry.second);
}

ASD_API int ASD_CreateSearcher() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  if (!lib.initialised) return 0;
  const int handle = lib.nextHandle++;
  lib.searchers[handle] = std::make_shared<Searcher>();
  return handle;
}

ASD_API void ASD_DestroySearcher(int handle) {
  std::shared_ptr<Searcher> searcher;
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mu);
    auto it = lib.searchers.find(handle);
    if (it == lib.searchers.end()) return;
    searcher = std::move(it->second);
    lib.searchers.erase(it);
  }
  Join(*searcher);
}

ASD_API int ASD_Start(int handle, ASD_ResultCallback callback, int, void* user) {
  std::shared_ptr<Searcher> searcher = Find(handle);
  if (!searcher || !callback) return -1;
  std::lock_guard<std::mutex> lock(searcher->mu);
  if (searcher->running) return -1;
  // A search that ended by itself leaves a finished thread that is still joinable, and assigning
  // over a joinable std::thread terminates the program.
  if (searcher->thread.joinable()) searcher->thread.join();
  searcher->stop = false;
  // Set before the thread exists; set afterwards, it could overwrite the reset made by a search
  // that has already ended.
  searcher->running = true;
  searcher->thread = std::thread(Run, searcher.get(), callback, user);
  return 0;
}

ASD_API int ASD_Check(int handle) {
  std::shared_ptr<Searcher> searcher = Find(handle);
  return searcher && searcher->running ? 0 : 1;
}

ASD_API void ASD_Stop(int handle) {
  if (std::shared_ptr<Searcher> searcher = Find(handle)) Join(*searcher);
}
