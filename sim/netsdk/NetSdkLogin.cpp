// Initialisation, logins, alarm listening and the loss of a device.
#include <cstring>

#include "sim/netsdk/NetSdkState.h"

using namespace sknet;

namespace {

// A kind without a case gives 0, which OnAlarm takes as nothing to report. A new alarm kind
// therefore stays silent until it gets a case here.
int MessageCode(simproto::AlarmKind kind) {
  switch (kind) {
    case simproto::AlarmKind::kSensor: return SKNET_MSG_ALARM_INPUT;
    case simproto::AlarmKind::kMotion: return SKNET_MSG_MOTION;
    case simproto::AlarmKind::kVideoLoss: return SKNET_MSG_VIDEO_LOSS;
    case simproto::AlarmKind::kShelter: return SKNET_MSG_VIDEO_COVER;
    case simproto::AlarmKind::kDiskFull: return SKNET_MSG_DISK_FULL;
    case simproto::AlarmKind::kDiskError: return SKNET_MSG_DISK_ERROR;
  }
  return 0;
}

// Alarms reach this point whether or not the caller listens; the flag set by SKNET_StartListen
// decides if they go further.
void OnAlarm(const std::shared_ptr<Login>& login, const simproto::AlarmEvent& event) {
  if (!login->listening) return;
  Library& lib = Library::Get();
  SKNET_MessageCallback callback;
  void* user;
  {
    // Callback and user pointer are copied as a pair under the lock and called after it is
    // released. The mutex is not recursive, so a callback that calls back into the library would
    // otherwise deadlock.
    std::lock_guard<std::mutex> lock(lib.mu);
    callback = lib.message;
    user = lib.messageUser;
  }
  const int code = MessageCode(event.kind);
  if (!callback || code == 0) return;
  // The state bytes are passed without a copy and point into the event.
  callback(code, login->handle, reinterpret_cast<const char*>(event.states), simproto::kAlarmStateBytes,
           login->ip.c_str(), login->port, user);
}

// Reported whether or not the login is listening. The login stays registered, so its handle
// remains valid until the caller logs out.
void OnLost(const std::shared_ptr<Login>& login) {
  Library& lib = Library::Get();
  SKNET_DisconnectCallback callback;
  void* user;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    callback = lib.disconnect;
    user = lib.disconnectUser;
  }
  if (callback) callback(login->handle, login->ip.c_str(), login->port, user);
}

}  // namespace

// May be called again: the new callback replaces the old one, and existing logins stay.
SKNET_API int SKNET_Init(SKNET_DisconnectCallback callback, void* user) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.initialised = true;
  lib.disconnect = callback;
  lib.disconnectUser = user;
  return 1;
}

// Takes the maps out under the lock and shuts their contents down after releasing it. Link threads
// take the same lock in OnAlarm and OnLost, so joining them while holding it could wait forever.
SKNET_API void SKNET_Cleanup() {
  Library& lib = Library::Get();
  std::map<int, std::shared_ptr<Login>> logins;
  std::map<int, std::shared_ptr<Stream>> streams;
  std::map<int, std::shared_ptr<Search>> searches;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    lib.initialised = false;
    logins.swap(lib.logins);
    streams.swap(lib.streams);
    searches.swap(lib.searches);
    lib.talks.clear();
  }
  // All searches are stopped and joined one by one; a search looks at its flag between rounds, so
  // each join can take about one round.
  for (auto& entry : searches) {
    entry.second->stop = true;
    if (entry.second->thread.joinable()) entry.second->thread.join();
  }
  // Closing a link joins its threads, so no callback runs after this returned.
  for (auto& entry : logins) entry.second->link->close();
  // The files come last, when no link is left to deliver frames into them. A file may be closed
  // already by OnEnd or a failed write, hence the test.
  for (auto& entry : streams) {
    std::lock_guard<std::mutex> lock(entry.second->mu);
    if (entry.second->file) std::fclose(entry.second->file);
    entry.second->file = nullptr;
  }
}

// One callback serves all logins, and null turns messages off. Both values change under one lock,
// so an alarm cannot pair the new callback with the old user pointer.
SKNET_API void SKNET_SetMessageCallback(SKNET_MessageCallback callback, void* user) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.message = callback;
  lib.messageUser = user;
}

// The parameters are copied and read when a login creates its link, so a change affects later
// logins only.
SKNET_API void SKNET_SetNetworkParams(const SK_NET_PARAMS* params) {
  if (!params) return;
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.params = *params;
}

SKNET_API int SKNET_Login(const char* ip, uint16_t port, const char* user, const char* password,
                          SK_DEVICE_BLOCK* device, int* error) {
  Library& lib = Library::Get();
  {
    // Released before connecting, because the connection can take long and LinkOptionsFromParams
    // takes the same lock itself.
    std::lock_guard<std::mutex> lock(lib.mu);
    if (!lib.initialised) {
      SetLastError(SKNET_ERR_NOT_INITIALISED);
      if (error) *error = SKNET_ERR_NOT_INITIALISED;
      return 0;
    }
  }
  if (!ip || !user || !password) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    if (error) *error = SKNET_ERR_BAD_ARGUMENT;
    return 0;
  }
  auto login = std::make_shared<Login>();
  login->ip = ip;
  login->port = port;
  login->link = std::make_unique<devlink::DeviceLink>(lib.LinkOptionsFromParams());
  // The link belongs to the login and keeps the handlers. A shared pointer in them would form a
  // cycle that keeps the login alive for good, so each handler locks a weak one and does nothing
  // once the login is gone.
  std::weak_ptr<Login> weak = login;
  devlink::LinkHandlers handlers;
  handlers.alarm = [weak](const simproto::AlarmEvent& e) {
    if (auto l = weak.lock()) OnAlarm(l, e);
  };
  handlers.lost = [weak] {
    if (auto l = weak.lock()) OnLost(l);
  };
  handlers.talkAudio = [weak](uint32_t talkId, simproto::Codec codec, const uint8_t* data, size_t size) {
    if (auto l = weak.lock()) RouteTalkAudio(l->handle, talkId, codec, data, size);
  };
  // Set before connecting, so nothing the device sends early finds the link without handlers.
  login->link->setHandlers(handlers);
  simproto::Status status = login->link->connect(ip, port);
  if (status == simproto::Status::kOk) status = login->link->login(user, password, &login->info);
  if (status != simproto::Status::kOk) {
    login->link->close();
    // FailWith translates the link's status; reading the result back makes *error agree with
    // SKNET_GetLastError.
    FailWith(status);
    if (error) *error = SKNET_GetLastError();
    return 0;
  }
  if (device) {
    std::memset(device, 0, sizeof(*device));
    std::strncpy(device->serial, login->info.serial.c_str(), sizeof(device->serial) - 1);
    device->alarmInputs = static_cast<uint8_t>(login->info.alarmInputs);
    device->alarmOutputs = static_cast<uint8_t>(login->info.alarmOutputs);
    device->disks = 1;
    device->deviceType = static_cast<uint8_t>(login->info.typeCode);
    device->videoChannels = static_cast<uint8_t>(login->info.videoChannels);
  }
  // Only a login that succeeded gets a handle and becomes visible to other calls. Until then
  // listening is off, so no alarm goes out with handle 0.
  std::lock_guard<std::mutex> lock(lib.mu);
  login->handle = lib.NextHandle();
  lib.logins[login->handle] = login;
  SetLastError(SKNET_OK);
  if (error) *error = SKNET_OK;
  return login->handle;
}

// The login leaves the map first, so a second logout or a new call fails with an unknown handle.
// The handle is gone even when 0 is returned for a failed logout request. A lost connection counts
// as success, since there is nothing left to log out from.
SKNET_API int SKNET_Logout(int handle) {
  Library& lib = Library::Get();
  std::shared_ptr<Login> login;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    auto it = lib.logins.find(handle);
    if (it == lib.logins.end()) {
      SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
      return 0;
    }
    login = it->second;
    lib.logins.erase(it);
  }
  login->listening = false;
  const simproto::Status status = login->link->logout();
  login->link->close();
  if (status != simproto::Status::kOk && status != simproto::Status::kDisconnected) return FailWith(status);
  SetLastError(SKNET_OK);
  return 1;
}

// Only sets the local flag; nothing is sent to the device, and repeating the call does no harm.
SKNET_API int SKNET_StartListen(int handle) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  login->listening = true;
  return 1;
}

SKNET_API int SKNET_StopListen(int handle) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  login->listening = false;
  return 1;
}

SKNET_API int SKNET_RestartListen(int handle) { return SKNET_StartListen(handle); }
