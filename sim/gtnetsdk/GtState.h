#pragma once
// The library's process-wide state: logins, live streams, talk sessions, record searches and
// playback/download sessions by handle.
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/devlink/DeviceLink.h"
#include "sim/gtnetsdk/GtNetSdk.h"

namespace gtnet {

struct Login {
  int handle = 0;
  std::string ip;
  int port = 0;
  std::unique_ptr<devlink::DeviceLink> link;
  std::atomic<bool> listening{false};
  std::atomic<bool> closing{false};  // logging out: the end of the connection is no loss
};

// A live stream or a talk session: the callback runs under `mu`, and stopping clears it under
// the same lock.
struct Live {
  unsigned int handle = 0;
  std::shared_ptr<Login> login;
  uint32_t streamId = 0;
  std::mutex mu;
  GTNET_DataCallback callback = nullptr;
  void* user = nullptr;
};

struct Talk {
  int handle = 0;
  std::shared_ptr<Login> login;
  std::atomic<uint32_t> talkId{0};
  std::mutex mu;
  GTNET_TalkCallback callback = nullptr;
  void* user = nullptr;
};

struct Find {
  std::vector<GT_RECORD_ENTRY> entries;
  size_t next = 0;
};

enum class SessionKind { kFile, kTime, kDownload };

// One buffered frame of a session that was not started yet.
struct PendingFrame {
  int dataType = 0;
  std::vector<uint8_t> bytes;
};

struct Session {
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (file) std::fclose(file);
  }

  int number = 0;
  SessionKind kind = SessionKind::kFile;
  std::shared_ptr<Login> login;
  uint32_t streamId = 0;
  std::mutex mu;  // everything below; held while the data callback runs
  bool started = false;
  std::vector<PendingFrame> pending;
  size_t pendingBytes = 0;
  GTNET_DataCallback callback = nullptr;
  void* user = nullptr;
  std::FILE* file = nullptr;  // downloads
  bool writeFailed = false;
  uint64_t total = 0;         // bytes, or seconds of a time playback
  uint64_t done = 0;
  bool positionKnown = false;
  bool ended = false;     // the device sent the whole recording
  bool finished = false;  // ... and it was handed on
  int speedIndex = 0;
};

class Library {
 public:
  static Library& Get();

  std::mutex mu;  // the tables and counters below
  bool initialised = false;
  std::map<int, std::shared_ptr<Login>> logins;
  std::map<unsigned int, std::shared_ptr<Live>> lives;
  std::map<int, std::shared_ptr<Talk>> talks;
  std::map<int, std::shared_ptr<Find>> finds;
  std::map<int, std::shared_ptr<Session>> sessions;

  // Removes the entry of `key` from one of the tables above under `mu`; null when there is none.
  template <typename Table>
  typename Table::mapped_type Take(Table& table, const typename Table::key_type& key) {
    std::lock_guard<std::mutex> lock(mu);
    auto it = table.find(key);
    if (it == table.end()) return nullptr;
    typename Table::mapped_type entry = std::move(it->second);
    table.erase(it);
    return entry;
  }

  // Held while the alarm callback runs; changing the callback or a login's listening takes it.
  std::mutex alarmMu;
  GTNET_AlarmCallback alarm = nullptr;
  void* alarmUser = nullptr;

  // Held while the disconnect callback runs; changing it takes it.
  std::mutex disconnectMu;
  GTNET_DisconnectCallback disconnect = nullptr;
  void* disconnectUser = nullptr;

  // Login, stream and talk handles: one counter, above 0.
  int NextHandle();
  int NextFind();
  // The lowest session number from `first` on that is free.
  int FreeSession(int first);
  std::shared_ptr<Login> FindLogin(int handle);
  std::shared_ptr<Session> FindSession(int number);

 private:
  int m_nextHandle = 1;
  int m_nextFind = 0x10000;
};

// The error of the calling thread's last call.
void SetLastError(int error);
// Maps a link status to a library error and records it.
int ErrorOf(simproto::Status status);

// The data type of a framed buffer, from the kind of its framing header.
int DataTypeOf(const uint8_t* data, size_t size);

// GT_TIME (local) to and from time_t.
int64_t TimeOf(const GT_TIME& t);
GT_TIME GtTimeOf(int64_t when);

}  // namespace gtnet
