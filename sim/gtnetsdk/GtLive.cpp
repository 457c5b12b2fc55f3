// Live streams and talk sessions.
#include "sim/gtnetsdk/GtState.h"

using namespace gtnet;

namespace {

// Runs the user's callback with live.mu held, so changing or clearing the callback waits for a
// call in progress. For the same reason the callback must not set the callback of its own stream.
// Frames that come before a callback is set are dropped, as are those whose size does not fit the
// callback's int.
void OnLiveFrame(Live& live, const devlink::Frame& frame) {
  std::lock_guard<std::mutex> lock(live.mu);
  if (!live.callback || frame.size > 0x7FFFFFFF) return;
  live.callback(live.handle, DataTypeOf(frame.data, frame.size), frame.data, static_cast<int>(frame.size), live.user);
}

}  // namespace

GTNET_API unsigned int GTNET_RealPlay(int handle, int channel, int, int subStream) {
  Library& lib = Library::Get();
  std::shared_ptr<Login> login;
  {
    // Held only for the lookup, so that other calls are not blocked while the device answers; the
    // shared pointer keeps the login alive meanwhile.
    std::lock_guard<std::mutex> lock(lib.mu);
    login = lib.FindLogin(handle);
  }
  if (!login) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  auto live = std::make_shared<Live>();
  live->login = login;
  devlink::StreamHandlers handlers;
  // The link drops these handlers before stopStream returns, which releases the stream.
  handlers.frame = [live](const devlink::Frame& f) { OnLiveFrame(*live, f); };
  simproto::StreamStarted started;
  const simproto::Status s = login->link->startLive(
      channel, subStream ? simproto::StreamKind::kSub : simproto::StreamKind::kMain, std::move(handlers), &started);
  if (s != simproto::Status::kOk) {
    SetLastError(ErrorOf(s));
    return 0;
  }
  live->streamId = started.streamId;
  std::lock_guard<std::mutex> lock(lib.mu);
  // The handle is set before the stream enters the map. A callback can be attached only through
  // the map, so it does not see a stream without its handle.
  live->handle = static_cast<unsigned int>(lib.NextHandle());
  lib.lives[live->handle] = live;
  SetLastError(GTNET_OK);
  return live->handle;
}

GTNET_API int GTNET_SetRealDataCallback(unsigned int stream, GTNET_DataCallback callback, void* user, int) {
  Library& lib = Library::Get();
  std::shared_ptr<Live> live;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    auto it = lib.lives.find(stream);
    if (it != lib.lives.end()) live = it->second;
  }
  if (!live) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  {
    // Callback and user pointer change together under the lock, so no frame pairs a new callback
    // with an old pointer. Passing null detaches the receiver. The lock is released before the
    // link is asked for a key frame.
    std::lock_guard<std::mutex> lock(live->mu);
    live->callback = callback;
    live->user = user;
  }
  // The receiver starts with a picture rather than waiting for the next key frame.
  if (callback) live->login->link->requestKeyFrame(live->streamId);
  return 1;
}

GTNET_API int GTNET_StopRealPlay(unsigned int stream) {
  Library& lib = Library::Get();
  const std::shared_ptr<Live> live = lib.Take(lib.lives, stream);
  if (!live) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  // A stream whose login has gone ended with the connection; the stop still succeeds.
  if (live->login->link->isUp()) live->login->link->stopStream(live->streamId);
  // Taken only after the link call: holding it there could block a frame handler that the stop has
  // to wait for. Once the lock is obtained, no callback is running, and clearing the pointer
  // prevents later ones.
  std::lock_guard<std::mutex> lock(live->mu);
  live->callback = nullptr;
  SetLastError(GTNET_OK);
  return 1;
}

GTNET_API int GTNET_StartTalk(int handle, GTNET_TalkCallback callback, void* user, int, int codec) {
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
  // Only these two codecs pass, so the choice of format below can treat everything but G711U as
  // A-law.
  if (codec != GTNET_TALK_G711A && codec != GTNET_TALK_G711U) {
    SetLastError(GTNET_ERR_ARGUMENT);
    return 0;
  }
  auto talk = std::make_shared<Talk>();
  talk->login = login;
  talk->callback = callback;
  talk->user = user;
  {
    std::lock_guard<std::mutex> lock(lib.mu);
    talk->handle = lib.NextHandle();
    lib.talks[talk->handle] = talk;
  }
  simproto::TalkFormat format;
  format.codec = codec == GTNET_TALK_G711U ? simproto::Codec::kG711U : simproto::Codec::kG711A;
  uint32_t talkId = 0;
  const simproto::Status s = login->link->startTalk(format, &talkId);
  if (s != simproto::Status::kOk) {
    std::lock_guard<std::mutex> lock(lib.mu);
    // The caller gets no handle on failure and could not stop this talk, so its entry has to go
    // here.
    lib.talks.erase(talk->handle);
    SetLastError(ErrorOf(s));
    return 0;
  }
  talk->talkId = talkId;
  SetLastError(GTNET_OK);
  return talk->handle;
}

GTNET_API int GTNET_StopTalk(int handle) {
  Library& lib = Library::Get();
  const std::shared_ptr<Talk> talk = lib.Take(lib.talks, handle);
  if (!talk) {
    SetLastError(GTNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  if (talk->login->link->isUp()) talk->login->link->stopTalk(talk->talkId);
  // RouteTalkAudio may still hold the talk after it has left the map. The lock waits for its
  // callback, and the null stops one that has not begun.
  std::lock_guard<std::mutex> lock(talk->mu);
  talk->callback = nullptr;
  SetLastError(GTNET_OK);
  return 1;
}
