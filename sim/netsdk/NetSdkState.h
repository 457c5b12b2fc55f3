#pragma once
// The library's process-wide state: logins, streams, talk sessions and searches by handle.
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/devlink/DeviceLink.h"
#include "sim/netsdk/SkNetSdk.h"

namespace sknet {

struct Login {
  int handle = 0;
  std::string ip;
  int port = 0;
  std::unique_ptr<devlink::DeviceLink> link;
  simproto::DeviceInfo info;
  std::atomic<bool> listening{false};
  std::mutex talkMu;  // talk settings below
  simproto::TalkFormat talkFormat;
  bool clientTalkMode = false;
};

enum class StreamKind { kLive, kFile, kTime, kDownload };

struct Stream {
  int handle = 0;
  StreamKind kind = StreamKind::kLive;
  std::shared_ptr<Login> login;
  std::atomic<uint32_t> streamId{0};
  int channel = 0;
  simproto::StreamKind liveKind = simproto::StreamKind::kMain;
  int64_t playStart = 0;  // time playback: the start of the played span (time_t)
  std::mutex mu;          // callbacks and the members below; held while a callback runs
  SKNET_DataCallback data = nullptr;
  void* dataUser = nullptr;
  SKNET_PosCallback pos = nullptr;
  void* posUser = nullptr;
  std::FILE* file = nullptr;  // downloads the library writes itself
  std::atomic<uint64_t> total{0};
  std::vector<uint8_t> scratch;
};

struct Talk {
  int handle = 0;
  std::shared_ptr<Login> login;
  std::atomic<uint32_t> talkId{0};
  std::mutex mu;  // held while the callback runs; stop clears it under this lock
  SKNET_TalkDataCallback callback = nullptr;
  void* user = nullptr;
};

struct Search {
  int handle = 0;
  std::thread thread;
  std::atomic<bool> stop{false};
};

class Library {
 public:
  static Library& Get();

  std::mutex mu;  // everything below
  bool initialised = false;
  SKNET_DisconnectCallback disconnect = nullptr;
  void* disconnectUser = nullptr;
  SKNET_MessageCallback message = nullptr;
  void* messageUser = nullptr;
  SK_NET_PARAMS params{};
  std::map<int, std::shared_ptr<Login>> logins;
  std::map<int, std::shared_ptr<Stream>> streams;
  std::map<int, std::shared_ptr<Talk>> talks;
  std::map<int, std::shared_ptr<Search>> searches;

  int NextHandle();
  std::shared_ptr<Login> FindLogin(int handle);
  std::shared_ptr<Stream> FindStream(int handle);
  devlink::LinkOptions LinkOptionsFromParams();

 private:
  int m_nextHandle = 1;
};

// Hands device audio of a login's talk session to the session's callback.
void RouteTalkAudio(int login, uint32_t talkId, simproto::Codec codec, const uint8_t* data, size_t size);

// The error of the calling thread's last call.
void SetLastError(int error);
// Maps a link status to a library error and records it; returns 0 for convenience of callers.
int FailWith(simproto::Status status);

}  // namespace sknet
