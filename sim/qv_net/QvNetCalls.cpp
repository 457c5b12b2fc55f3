// The library's calls: the tables of logins and of stream and playback handles, and the
// forwarding of each call to its login.
#include <map>
#include <memory>
#include <mutex>

#include "sim/qv_net/QvNet.h"
#include "sim/qv_net/QvNetSession.h"

namespace {

using qvnet::Session;

// State shared by all calls. Logins are found in sessions directly; a stream or playback handle
// goes through owners to its login first. The sessions are shared pointers, so a call that already
// fetched one keeps it alive while a logout removes it from the table.
struct Library {
  std::mutex lock;  // everything below
  bool initialised = false;
  int nextHandle = 1;
  std::map<int, std::shared_ptr<Session>> sessions;
  std::map<int, int> owners;  // stream or playback handle -> login handle
};

Library& Lib() {
  // Built on the first call; C++ guarantees that this happens once even when several threads
  // arrive together.
  static Library lib;
  return lib;
}

// Hands out a shared copy and releases the lock on return, so the session's own work, which may
// take long, runs without blocking calls for other logins.
std::shared_ptr<Session> FindLogin(int handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  auto it = lib.sessions.find(handle);
  return it == lib.sessions.end() ? nullptr : it->second;
}

// Both lookups happen under one lock, so a logout cannot slip in between them. Null means that the
// handle or its login is gone.
std::shared_ptr<Session> FindOwner(int handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  auto owner = lib.owners.find(handle);
  if (owner == lib.owners.end()) return nullptr;
  auto it = lib.sessions.find(owner->second);
  return it == lib.sessions.end() ? nullptr : it->second;
}

// Logins, streams and playbacks draw from one counter, starting at 1. A number taken by a call
// that then fails is not given back: if the first login fails with 1, the next one gets 2.
int NewHandle() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  const int handle = lib.nextHandle++;
  if (lib.nextHandle <= 0) lib.nextHandle = 1;
  return handle;
}

void SetOwner(int handle, int login) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  lib.owners[handle] = login;
}

void DropOwner(int handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  lib.owners.erase(handle);
}

}  // namespace

QV_NET_API int QV_NET_Init() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.lock);
  lib.initialised = true;
  return 0;
}

QV_NET_API int QV_NET_DeInit() {
  std::map<int, std::shared_ptr<Session>> sessions;
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    lib.initialised = false;
    // Empties the table under the lock but leaves the closing for after its release. The mutex is
    // not recursive, and a callback that calls into the library during close() needs it.
    sessions.swap(lib.sessions);
    lib.owners.clear();
  }
  for (auto& entry : sessions) entry.second->close();
  return 0;
}

// The session is built with its handle number but enters the table only after the login succeeded;
// until then other calls with that number get QV_ERR_HANDLE. On failure neither *handle nor
// outBlock is written.
QV_NET_API int QV_NET_Login(int* handle, const char* user, const char* password, const char* address, uint16_t port,
                            const int32_t*, int timeoutMs, QV_StatusCallback status, void* outBlock, void* userValue) {
  if (!handle || !user || !address) return QV_ERR_PARAMETER;
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    // The lock covers only this check, so a login that waits for its device does not hold up other
    // calls.
    if (!lib.initialised) return QV_ERR_GENERIC;
  }
  const int login = NewHandle();
  auto session = std::make_shared<Session>(login, status, userValue, timeoutMs);
  // A null password counts as an empty one, whereas a null user or address was refused above.
  const int result = session->login(address, port, user, password ? password : "");
  if (result != 0) return result;
  // The block is written whole, with zeros in the reserved part, so the caller must provide all
  // 372 bytes.
  if (outBlock) {
    QV_DEVICE_CONFIG block{};
    block.channelCount = session->channelCount();
    *static_cast<QV_DEVICE_CONFIG*>(outBlock) = block;
  }
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    lib.sessions[login] = std::move(session);
  }
  *handle = login;
  return 0;
}

QV_NET_API int QV_NET_Logout(int handle) {
  std::shared_ptr<Session> session;
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.lock);
    auto it = lib.sessions.find(handle);
    if (it == lib.sessions.end()) return QV_ERR_HANDLE;
    // From here on the handle is unknown to new calls, and a second logout gets QV_ERR_HANDLE.
    session = std::move(it->second);
    lib.sessions.erase(it);
    // Forgets the streams and playbacks of this login. With owners {2->1, 4->3}, a logout of 1
    // leaves {4->3}. erase() returns the following entry, so the loop advances only when it keeps
    // one.
    for (auto o = lib.owners.begin(); o != lib.owners.end();) o = o->second == handle ? lib.owners.erase(o) : ++o;
  }
  session->close();
  return 0;
}

QV_NET_API int QV_NET_GetServerConfig(int handle, uint32_t command, void* buffer, int* length) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->getConfig(command, buffer, length) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_SetServerConfig(int handle, uint32_t command, const void* buffer, int length) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->setConfig(command, buffer, length) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_StartStream(int* stream, int handle, int channel, int kind, int subStream, int,
                                  QV_StreamCallback streamCallback, QV_AlarmCallback alarmCallback, void* user) {
  if (!stream) return QV_ERR_PARAMETER;
  std::shared_ptr<Session> s = FindLogin(handle);
  if (!s) return QV_ERR_HANDLE;
  // The number is needed before the start, because the session is told under which handle the
  // stream runs.
  const int id = NewHandle();
  // Stays the result when kind is neither video nor alarm.
  int result = QV_ERR_PARAMETER;
  if (kind == QV_STREAM_VIDEO) result = s->startVideo(id, channel, subStream != 0, streamCallback, user);
  if (kind == QV_STREAM_ALARM) result = s->startAlarm(id, alarmCallback, user);
  if (result != 0) return result;
  // Registered only after a successful start, so a failed one leaves no entry behind.
  SetOwner(id, handle);
  *stream = id;
  return 0;
}

QV_NET_API int QV_NET_StopStream(int stream) {
  std::shared_ptr<Session> s = FindOwner(stream);
  // The owner table does not tell streams from playbacks, so the session decides whether it has a
  // stream of this number. If it refuses, the owner entry stays.
  if (!s || !s->stopStream(stream)) return QV_ERR_HANDLE;
  DropOwner(stream);
  return 0;
}

// Talk is addressed by the login handle, so it needs no handle of its own and no owner entry.
QV_NET_API int QV_NET_StartTalk(int handle, QV_TalkCallback callback, void* user) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->startTalk(callback, user) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_StopTalk(int handle) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->stopTalk() : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_SendTalkData(int handle, const char* buffer, int length, int, int) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->sendTalk(buffer, length) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_SearchAVFileList(int handle, const QV_TIME_BLOCK* block, QV_AV_FILE_LIST* list) {
  if (!block) return QV_ERR_PARAMETER;
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->searchFiles(*block, list) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_FreeAVFileList(int, QV_AV_FILE_LIST* list) {
  if (!list) return QV_ERR_PARAMETER;
  // Matches an allocation with new[], so the caller must release the list here and not with
  // free(). The login handle is ignored, which lets a list be freed after logout. Clearing the
  // pointer makes a second call on the same list do nothing.
  delete[] list->files;
  list->files = nullptr;
  list->count = 0;
  return 0;
}

QV_NET_API int QV_NET_PlayBackByTime(int* playback, int handle, const QV_TIME_BLOCK* block) {
  if (!playback || !block) return QV_ERR_PARAMETER;
  std::shared_ptr<Session> s = FindLogin(handle);
  if (!s) return QV_ERR_HANDLE;
  const int id = NewHandle();
  const int result = s->startPlayback(id, *block);
  if (result != 0) return result;
  SetOwner(id, handle);
  *playback = id;
  return 0;
}

QV_NET_API int QV_NET_SetPlayBackDataCallBack(int playback, void* user, QV_PlaybackCallback callback) {
  std::shared_ptr<Session> s = FindOwner(playback);
  return s ? s->setPlaybackCallback(playback, user, callback) : QV_ERR_HANDLE;
}

QV_NET_API int QV_NET_StopPlayBack(int playback) {
  std::shared_ptr<Session> s = FindOwner(playback);
  if (!s || !s->stopPlayback(playback)) return QV_ERR_HANDLE;
  DropOwner(playback);
  return 0;
}

QV_NET_API int QV_NET_SetFileDataCallBackVMS(int handle, void* user, QV_FileCallback callback) {
  std::shared_ptr<Session> s = FindLogin(handle);
  if (!s) return QV_ERR_HANDLE;
  s->setFileCallback(user, callback);
  return 0;
}

QV_NET_API int QV_NET_VodDownloadClipVMS(int handle, const QV_CLIP_BLOCK* block) {
  // In this call 0 means that nothing started, so a null block and an unknown handle both give 0;
  // a negative error code would read as success.
  if (!block) return 0;
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->startDownload(*block) : 0;
}

QV_NET_API int QV_NET_StopDownLoadVideoFile(int handle) {
  std::shared_ptr<Session> s = FindLogin(handle);
  return s ? s->stopDownload() : QV_ERR_HANDLE;
}
