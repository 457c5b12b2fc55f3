// Voice talk: the encoding set by the talk mode, device audio to the caller, caller audio out.
#include <cstdint>
#include <cstring>
#include <vector>

#include "SDK/include/StreamFrame.h"
#include "sim/devlink/TalkAudioFrame.h"
#include "sim/netsdk/NetSdkState.h"

using namespace sknet;

namespace {

// Converts the device's audio before taking talk->mu, so the lock covers only the hand-over. The
// callback runs with that lock held, which is what lets SKNET_StopTalk wait for a running
// callback.
void OnTalkAudio(const std::shared_ptr<Talk>& talk, simproto::Codec codec, const uint8_t* data, size_t size) {
  const std::vector<uint8_t> frame = devlink::TalkAudioFrame(codec, data, size);
  if (frame.empty()) return;
  std::lock_guard<std::mutex> lock(talk->mu);
  // The callback is null once SKNET_StopTalk has cleared it, or when the caller started the talk
  // without one; the audio is then dropped.
  if (talk->callback) talk->callback(talk->handle, frame.data(), static_cast<int>(frame.size()), 0, talk->user);
}

// The returned shared pointer keeps the session alive after the lock is released, even if another
// thread takes it out of the table meanwhile. An unknown handle gives null.
std::shared_ptr<Talk> FindTalk(int handle) {
  Library& lib = Library::Get();
  std::lock_guard<std::mutex> lock(lib.mu);
  auto it = lib.talks.find(handle);
  return it == lib.talks.end() ? nullptr : it->second;
}

}  // namespace

void sknet::RouteTalkAudio(int loginHandle, uint32_t talkId, simproto::Codec codec, const uint8_t* data,
                           size_t size) {
  std::shared_ptr<Talk> target;
  {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> lock(lib.mu);
    for (auto& entry : lib.talks) {
      // The login is compared as well as the talk id, because the id alone need not be unique
      // across devices.
      if (entry.second->login->handle == loginHandle && entry.second->talkId == talkId) target = entry.second;
    }
  }
  // Runs after lib.mu is released. SKNET_StartTalk takes talk->mu first and lib.mu second, so
  // taking talk->mu here with lib.mu still held could deadlock.
  if (target) OnTalkAudio(target, codec, data, size);
}

// Only records settings in the login; nothing is sent to the device until SKNET_StartTalk. Each
// call handles one mode, so a caller who wants both an encoding and client mode calls twice, in
// either order.
SKNET_API int SKNET_SetTalkMode(int handle, int mode, const void* block) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  std::lock_guard<std::mutex> lock(login->talkMu);
  if (mode == SKNET_TALK_ENCODING) {
    if (!block) {
      SetLastError(SKNET_ERR_BAD_ARGUMENT);
      return 0;
    }
    // The block must hold at least 12 bytes: type, bits per sample and sample rate, laid out like
    // the start of SK_TALK_FORMAT. Copying them puts no alignment demand on the caller's pointer.
    int32_t words[3];
    std::memcpy(words, block, sizeof(words));
    // Talk types: 4 is mu-law; A-law for the others (PCM is sent as A-law by these devices).
    login->talkFormat.codec = words[0] == 4 ? simproto::Codec::kG711U : simproto::Codec::kG711A;
    // Zero or negative values fall back to defaults: the words {2, 0, 0} give A-law, 16 bits, 8000
    // Hz.
    login->talkFormat.bits = words[1] > 0 ? words[1] : 16;
    login->talkFormat.sampleRate = words[2] > 0 ? words[2] : 8000;
  } else if (mode == SKNET_TALK_CLIENT) {
    login->clientTalkMode = true;
  } else {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return 0;
  }
  SetLastError(SKNET_OK);
  return 1;
}

SKNET_API int SKNET_StartTalk(int handle, SKNET_TalkDataCallback callback, void* user) {
  auto login = Library::Get().FindLogin(handle);
  if (!login) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  simproto::TalkFormat format;
  {
    // Copies the format under the lock, so a concurrent SKNET_SetTalkMode cannot change it
    // halfway, and releases the lock before the device is asked. Later mode changes do not affect
    // this talk.
    std::lock_guard<std::mutex> lock(login->talkMu);
    if (!login->clientTalkMode) {
      SetLastError(SKNET_ERR_BAD_ARGUMENT);
      return 0;
    }
    format = login->talkFormat;
  }
  auto talk = std::make_shared<Talk>();
  talk->login = login;
  talk->callback = callback;
  talk->user = user;
  {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> lock(lib.mu);
    talk->handle = lib.NextHandle();
  }
  // Audio may arrive as soon as the device accepted; the session is listed before that.
  {
    // Held until the device has answered and the talk id is stored, so the caller's callback
    // cannot run before then.
    std::lock_guard<std::mutex> lock(talk->mu);
    Library& lib = Library::Get();
    {
      // The library lock covers just the insertion; holding it through the request would stall the
      // other calls that need it.
      std::lock_guard<std::mutex> libLock(lib.mu);
      lib.talks[talk->handle] = talk;
    }
    uint32_t talkId = 0;
    const simproto::Status s = login->link->startTalk(format, &talkId);
    talk->talkId = talkId;
    if (s != simproto::Status::kOk) {
      std::lock_guard<std::mutex> libLock(lib.mu);
      // A refused talk is unlisted again, so its handle cannot be found later.
      lib.talks.erase(talk->handle);
      return FailWith(s);
    }
  }
  SetLastError(SKNET_OK);
  return talk->handle;
}

// Ends a session in three steps: unlist it, silence its callback, then tell the device. The
// caller's user data is no longer used once the second step is done.
SKNET_API int SKNET_StopTalk(int handle) {
  auto talk = FindTalk(handle);
  if (!talk) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return 0;
  }
  {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> lock(lib.mu);
    lib.talks.erase(handle);
  }
  {
    // Waits for a callback in progress; none follows.
    std::lock_guard<std::mutex> lock(talk->mu);
    talk->callback = nullptr;
  }
  const simproto::Status s = talk->login->link->stopTalk(talk->talkId);
  // A lost link counts as success, since the talk has ended with it. After other failures the
  // handle is gone too, so a repeated call reports SKNET_ERR_NO_SUCH_HANDLE.
  if (s != simproto::Status::kOk && s != simproto::Status::kDisconnected) return FailWith(s);
  SetLastError(SKNET_OK);
  return 1;
}

// Failure is -1 here, not 0 as in the calls above.
SKNET_API int SKNET_SendTalkData(int handle, const char* buffer, int length) {
  auto talk = FindTalk(handle);
  if (!talk) {
    SetLastError(SKNET_ERR_NO_SUCH_HANDLE);
    return -1;
  }
  if (!buffer || length <= 0) {
    SetLastError(SKNET_ERR_BAD_ARGUMENT);
    return -1;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  size_t skip = 0;
  kdframe::FrameHeader header;
  // A framed talk frame carries an audio header; the device takes the bare audio bytes.
  if (kdframe::ParseFrameHeader(bytes, static_cast<size_t>(length), &header) == kdframe::ParseResult::kOk &&
      header.kind == kdframe::HeaderKind::kAudio) {
    // Input that does not parse as an audio header keeps skip at 0 and is sent whole.
    skip = header.headerSize;
  }
  const simproto::Status s = talk->login->link->sendTalk(talk->talkId, bytes + skip, static_cast<size_t>(length) - skip);
  if (s != simproto::Status::kOk) {
    FailWith(s);
    return -1;
  }
  SetLastError(SKNET_OK);
  // Counts the header as taken: for an 8-byte header and 320 audio bytes, 320 are sent and 328
  // returned.
  return length;
}
