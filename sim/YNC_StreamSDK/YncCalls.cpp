// The library's calls: initialisation and the table of sessions by handle.
#include <map>
#include <memory>
#include <mutex>

#include "sim/YNC_StreamSDK/YncSession.h"
#include "sim/YNC_StreamSDK/YncStreamSdk.h"

namespace {

// The mutex guards the table, not the sessions in it: work on a session is done after the lock is
// released, so a slow call on one does not hold up lookups of others.
struct Library {
  std::mutex mu;  // everything below
  bool initialised = false;
  int nextHandle = 1;
  std::map<int, std::shared_ptr<ync::Session>> sessions;
};

// Built on first use; the language makes that initialisation happen once even when several threads
// arrive together.
Library& Lib() {
  static Library lib;
  return lib;
}

// Hands out shared ownership, or null for a handle that is not in the table.
std::shared_ptr<ync::Session> Find(int handle) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  auto it = lib.sessions.find(handle);
  return it == lib.sessions.end() ? nullptr : it->second;
}

// Runs `op` on the session, or answers `missing` for an unknown handle.
template <typename R, typename Op>
R WithSession(int handle, R missing, Op op) {
  // This local pointer keeps the session alive until `op` returns, even if another thread destroys
  // the handle meanwhile.
  std::shared_ptr<ync::Session> session = Find(handle);
  return session ? op(*session) : missing;
}

constexpr int kUnknownSession = -1;

}  // namespace

// Only sets the flag that YNC_CreateSession checks. Repeating the call changes nothing and leaves
// existing sessions alone.
YNC_API int YNC_Initialize(int) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  lib.initialised = true;
  return 0;
}

YNC_API void YNC_Cleanup() {
  Library& lib = Lib();
  std::map<int, std::shared_ptr<ync::Session>> sessions;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    lib.initialised = false;
    // From here on the old handles are unknown. The handle counter is not reset, so sessions
    // created after a new initialisation continue the numbering. A session still in use by another
    // call lives until that call lets go of it.
    sessions.swap(lib.sessions);
  }
  // Sessions stop their streams as they are destroyed here, outside the table lock.
}

YNC_API int YNC_SetRequestTimeout(int milliseconds) {
  if (milliseconds < 0) return -1;
  // Kept in the shared globals and not in a session, so no handle is needed. Zero is accepted.
  ync::Globals().requestTimeoutMs = milliseconds;
  return 0;
}

YNC_API int YNC_CreateSession() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mu);
  // 0 is free to mean failure because handles start at 1.
  if (!lib.initialised) return 0;
  // Looks for a free positive number. With 5 next and both 5 and 6 taken, it stops at 7, which is
  // returned, and 8 becomes the next candidate.
  while (lib.nextHandle <= 0 || lib.sessions.count(lib.nextHandle)) {
    lib.nextHandle = lib.nextHandle <= 0 ? 1 : lib.nextHandle + 1;
  }
  const int handle = lib.nextHandle++;
  lib.sessions[handle] = std::make_shared<ync::Session>(handle);
  return handle;
}

YNC_API int YNC_DestroySession(int session) {
  // Declared outside the block so that the session is stopped, and possibly destroyed, after the
  // table lock is released.
  std::shared_ptr<ync::Session> doomed;
  {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mu);
    auto it = lib.sessions.find(session);
    if (it == lib.sessions.end()) return kUnknownSession;
    doomed = std::move(it->second);
    lib.sessions.erase(it);
  }
  // Stopped explicitly because another call may still share the session, which would put off its
  // destruction.
  doomed->stop();
  return 0;
}

YNC_API int YNC_SetConnection(int session, YNC_CONNECTION_BLOCK block) {
  // Capturing by reference is enough here and in the calls below, since WithSession runs the
  // lambda before it returns.
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setConnection(block); });
}

YNC_API int YNC_SetConnectTimeout(int session, int seconds) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setConnectTimeout(seconds); });
}

YNC_API int YNC_SetTransport(int session, int transport) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setTransport(transport); });
}

YNC_API int YNC_SelectChannel(int session, int channel) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.selectChannel(channel); });
}

YNC_API int YNC_EnableVideo(int session, int on) {
  // The flag is a member of the session, so it can only be named inside the lambda, once the
  // handle has been found.
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setFlag(s.videoOn, on); });
}

YNC_API int YNC_EnableKeyFrameRequest(int session, int on) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setFlag(s.keyFrameRequestOn, on); });
}

YNC_API int YNC_EnableAudio(int session, int on) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setFlag(s.audioOn, on); });
}

YNC_API int YNC_EnableStatusReport(int session, int on) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setFlag(s.statusOn, on); });
}

YNC_API int YNC_RegisterCallback(int session, int kind, void* callback, void* user, int version) {
  return WithSession(session, kUnknownSession,
                     [&](ync::Session& s) { return s.registerCallback(kind, callback, user, version); });
}

YNC_API int YNC_SetQueueLimit(int session, int mebibytes) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setQueueLimit(mebibytes); });
}

YNC_API int YNC_SetKeepAlive(int session, int seconds) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setKeepAlive(seconds); });
}

YNC_API int YNC_SetStreamPath(int session, const char* path) {
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setStreamPath(path); });
}

YNC_API uint32_t YNC_StartStream(int session, int) {
  // An unknown handle gives YNC_ERR_ARGUMENT because this call returns unsigned codes, in which -1
  // would read as 4294967295.
  return WithSession(session, YNC_ERR_ARGUMENT, [](ync::Session& s) { return s.start(); });
}

YNC_API int YNC_SetDelivery(int session, int on, int) {
  // Any nonzero value turns delivery on; the last argument is ignored.
  return WithSession(session, kUnknownSession, [&](ync::Session& s) { return s.setDelivery(on != 0); });
}

YNC_API uint32_t YNC_StopStream(int session) {
  // The session stays in the table, so its handle remains known until YNC_DestroySession or
  // YNC_Cleanup.
  return WithSession(session, YNC_ERR_ARGUMENT, [](ync::Session& s) { return s.stop(); });
}
