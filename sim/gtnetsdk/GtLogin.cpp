// Initialisation, logins and alarm listening.
#include <algorithm>
#include <cstring>
#include <vector>

#include "sim/devlink/TalkAudioFrame.h"
#include "sim/gtnetsdk/GtState.h"

using namespace gtnet;

namespace {

// Cuts the text to fit and always ends it with a zero: in 4 bytes, "ABCDE" becomes "ABC". size
// must be at least 1.
void Copy(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(size - 1, text.size()));
}

GT_ALARM_RECORD RecordOf(const simproto::AlarmEvent& e) {
  GT_ALARM_RECORD r;
  // Clears the whole record, so the state array that the alarm kind does not use reads as zeros.
  std::memset(&r, 0, sizeof(r));
  // Disk alarms redirect this to diskStates; the other kinds report their 16 states per channel.
  int32_t* states = r.channelStates;
  switch (e.kind) {
    case simproto::AlarmKind::kSensor: r.type = GTNET_ALARM_INPUT; break;
    case simproto::AlarmKind::kMotion: r.type = GTNET_ALARM_MOTION; break;
    case simproto::AlarmKind::kShelter: r.type = GTNET_ALARM_VIDEO_COVER; break;
    case simproto::AlarmKind::kVideoLoss: r.type = GTNET_ALARM_VIDEO_LOSS; break;
    case simproto::AlarmKind::kDiskFull:
      r.type = GTNET_ALARM_DISK_FULL;
      states = r.diskStates;
      break;
    case simproto::AlarmKind::kDiskError:
      r.type = GTNET_ALARM_DISK_ERROR;
      states = r.diskStates;
      break;
  }
  r.channel = e.channel;
  for (int i = 0; i < 16; ++i) states[i] = e.states[i];
  return r;
}

void RouteAlarm(const std::shared_ptr<Login>& login, const simproto::AlarmEvent& e) {
  Library& lib = Library::Get();
  const GT_ALARM_RECORD record = RecordOf(e);
  // Held during the user's callback, so that GTNET_SetAlarmCallback and GTNET_StopAlarmListen
  // return only when no alarm callback is running.
  std::lock_guard<std::mutex> lock(lib.alarmMu);
  if (login->listening && lib.alarm) lib.alarm(1, login->handle, &record, sizeof(record), lib.alarmUser);
}

void RouteTalkAudio(const std::shared_ptr<Login>& login, uint32_t talkId, simproto::Codec codec, const uint8_t* data,
                    size_t size) {
  Library& lib = Library::Get();
  std::shared_ptr<Talk> talk;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    for (auto& entry : lib.talks) {
      // Compares the login as well as the id, so a talk with the same id on another login is not
      // picked.
      if (entry.second->login == login && entry.second->talkId == talkId) talk = entry.second;
    }
  }
  if (!talk) return;
  const std::vector<uint8_t> frame = devlink::TalkAudioFrame(codec, data, size);
  if (frame.empty()) return;
  // lib.mu is free again by now, so the callback can use functions that look up handles. talk->mu
  // makes GTNET_StopTalk wait for it. The audio lives in a local vector, so the pointer given to
  // the callback is valid only during the call.
  std::lock_guard<std::mutex> lock(talk->mu);
  if (talk->callback) talk->callback(talk->handle, frame.data(), static_cast<int>(frame.size()), 0, talk->user);
}

void RouteLost(const std::shared_ptr<Login>& login) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.disconnectMu);
  // A login being closed by GTNET_Logout has closing set, so the user hears only of connections
  // lost without a logout.
  if (lib.disconnect && !login->closing) lib.disconnect(login->handle, login->ip.c_str(), login->port, lib.disconnectUser);
}

}  // namespace

GTNET_API int GTNET_Init() {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.initialised = true;
  return 1;
}

// Empties the library's tables and callbacks first and closes the connections last. The three
// mutexes are taken one after another, never nested. Clearing the disconnect callback before the
// links close keeps these closings from being reported as losses.
GTNET_API void GTNET_Cleanup() {
  Library& lib = Library::Get();
  std::map<int, std::shared_ptr<Login>> logins;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    lib.initialised = false;
    // Moves the logins out so that the links can be closed without lib.mu. Closing waits for the
    // link's threads, and one of them may itself be waiting for lib.mu in RouteTalkAudio.
    logins.swap(lib.logins);
    lib.lives.clear();
    lib.talks.clear();
    lib.finds.clear();
    lib.sessions.clear();
  }
  {
    std::lock_guard<std::mutex> lock(lib.alarmMu);
    lib.alarm = nullptr;
    lib.alarmUser = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(lib.disconnectMu);
    lib.disconnect = nullptr;
    lib.disconnectUser = nullptr;
  }
  // Closing a link joins its threads: no callback of its streams runs after this.
  for (auto& entry : logins) entry.second->link->close();
}

GTNET_API void GTNET_SetAlarmCallback(GTNET_AlarmCallback callback, void* user) {
  Library& lib = Library::Get();
  // Waits for a running alarm callback, so the previous one is no longer in use after the return.
  // Null turns delivery off for all logins.
  std::lock_guard<std::mutex> lock(lib.alarmMu);
  lib.alarm = callback;
  lib.alarmUser = user;
}

GTNET_API void GTNET_SetDisconnectCallback(GTNET_DisconnectCallback callback, void* user) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.disconnectMu);
  lib.disconnect = callback;
  lib.disconnectUser = user;
}

GTNET_API int GTNET_Login(const char* ip, uint16_t port, const char* user, const char* password, GT_DEVICE_INFO* info,
                          int* error) {
  Library& lib = Library::Get();
  // Reports an error in both places, the last error and the optional out parameter, and returns 0,
  // the result that stands for no login.
  auto fail = [error](int e) {
    SetLastError(e);
    if (error) *error = e;
    return 0;
  };
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    if (!lib.initialised) return fail(GTNET_ERR_NOT_INITIALISED);
  }
  if (!ip || !user || !password) return fail(GTNET_ERR_ARGUMENT);
  auto login = std::make_shared<Login>();
  login->ip = ip;
  login->port = port;
  login->link = std::make_unique<devlink::DeviceLink>();
  // The login owns the link and the link keeps the handlers, so a shared pointer in them would
  // form a cycle and the login would never be freed. Each handler locks the weak pointer and does
  // nothing once the login is gone.
  std::weak_ptr<Login> weak = login;
  devlink::LinkHandlers handlers;
  handlers.alarm = [weak](const simproto::AlarmEvent& e) {
    if (auto l = weak.lock()) RouteAlarm(l, e);
  };
  handlers.lost = [weak] {
    if (auto l = weak.lock()) RouteLost(l);
  };
  handlers.talkAudio = [weak](uint32_t talkId, simproto::Codec codec, const uint8_t* data, size_t size) {
    if (auto l = weak.lock()) RouteTalkAudio(l, talkId, codec, data, size);
  };
  // Set before connecting, so that events are handled from the first moment of the connection.
  login->link->setHandlers(std::move(handlers));
  simproto::Status s = login->link->connect(ip, port);
  simproto::DeviceInfo device;
  // Skipped when the connection failed, so s holds the first error. Either failure closes the
  // link, and info stays untouched.
  if (s == simproto::Status::kOk) s = login->link->login(user, password, &device);
  if (s != simproto::Status::kOk) {
    login->link->close();
    return fail(ErrorOf(s));
  }
  if (info) {
    std::memset(info, 0, sizeof(*info));
    Copy(info->name, sizeof(info->name), device.name);
    Copy(info->serial, sizeof(info->serial), device.serial);
    info->videoChannels = device.videoChannels;
    info->alarmInputs = device.alarmInputs;
    info->alarmOutputs = device.alarmOutputs;
    info->audioChannels = device.audioChannels;
    info->typeCode = device.typeCode;
  }
  // The login becomes visible to other calls only here, fully set up and with its handle assigned.
  std::lock_guard<std::mutex> lock(lib.mu);
  login->handle = lib.NextHandle();
  lib.logins[login->handle] = login;
  SetLastError(GTNET_OK);
  if (error) *error = GTNET_OK;
  return login->handle;
}

GTNET_API int GTNET_Logout(int handle) {
  Library& lib = Library::Get();
  const std::shared_ptr<Login> login = lib.Take(lib.logins, handle);
  if (!login) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  // Set before the link goes down, so that RouteLost stays silent about this closing.
  login->closing = true;
  {
    // Waits for a running alarm callback and stops later ones. The lock is released before the
    // link closes, as one of the link's threads may be waiting for it in RouteAlarm.
    std::lock_guard<std::mutex> lock(lib.alarmMu);
    login->listening = false;
  }
  // Streams and sessions of the login end with its connection; their handles stay valid for
  // their stop calls.
  login->link->logout();
  // Lives and talks share ownership of the login, so the link object outlives this call and their
  // stop functions can still ask it whether it is up.
  login->link->close();
  SetLastError(GTNET_OK);
  return 1;
}

GTNET_API int GTNET_StartAlarmListen(int handle) {
  Library& lib = Library::Get();
  std::shared_ptr<Login> login;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    login = lib.FindLogin(handle);
  }
  if (!login) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  // RouteAlarm checks this flag and the callback for each event, so listening may start before or
  // after the callback is set.
  login->listening = true;
  return 1;
}

GTNET_API int GTNET_StopAlarmListen(int handle) {
  Library& lib = Library::Get();
  std::shared_ptr<Login> login;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    login = lib.FindLogin(handle);
  }
  if (!login) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  // Taken after lib.mu is released: an alarm callback runs with alarmMu held and may call
  // functions that need lib.mu, so holding both here could deadlock. After the return, no alarm of
  // this login is delivered until listening starts again.
  std::lock_guard<std::mutex> lock(lib.alarmMu);
  login->listening = false;
  return 1;
}
