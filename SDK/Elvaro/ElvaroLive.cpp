// Live streams: the session's stream is set up and started in the stream library; its frames
// are re-packed by the session's CElvaroStream. The handle given to the caller is a key of the
// adapter's live-handle table.
#include <cstdint>

#include "SDK/Elvaro/ElvaroAdapter.h"
#include "SDK/Elvaro/ElvaroConstants.h"

namespace {

void* SessionAsUser(int session) { return reinterpret_cast<void*>(static_cast<intptr_t>(session)); }
int SessionOfUser(void* user) { return static_cast<int>(reinterpret_cast<intptr_t>(user)); }

}  // namespace

int CElvaroAdapter::StartRealPlay(int login, int channel, int streamType, StreamDataCallback callback, void* user,
                                  int* error) {
  const int session = login;
  YNC_SelectChannel(session, channel);
  YNC_EnableVideo(session, 1);
  YNC_EnableKeyFrameRequest(session, 1);
  YNC_EnableAudio(session, 1);
  YNC_EnableStatusReport(session, 1);
  {
    std::lock_guard<std::mutex> lock(m_loginLock);
    auto it = m_logins.find(session);
    if (it != m_logins.end()) {
      YNC_RegisterCallback(session, YNC_CALLBACK_STATUS, reinterpret_cast<void*>(&CElvaroAdapter::OnStatus),
                           it->second.get(), elvaro::kCallbackVersion);
    }
  }
  YNC_RegisterCallback(session, YNC_CALLBACK_VIDEO, reinterpret_cast<void*>(&CElvaroAdapter::OnVideoFrame),
                       SessionAsUser(session), elvaro::kCallbackVersion);
  YNC_RegisterCallback(session, YNC_CALLBACK_AUDIO, reinterpret_cast<void*>(&CElvaroAdapter::OnAudioFrame),
                       SessionAsUser(session), elvaro::kCallbackVersion);
  YNC_SetQueueLimit(session, 0);
  YNC_SetKeepAlive(session, 0);
  YNC_SetStreamPath(session, streamType == kQelvMainStream ? YNC_PATH_MAIN : YNC_PATH_SUB);

  const uint32_t started = YNC_StartStream(session, 0);
  if (started != YNC_OK) {
    if (error) *error = started == YNC_ERR_REFUSED ? kQelvErrorStreamRefused : kQelvErrorStreamOpen;
    return 0;
  }
  int handle;
  {
    std::lock_guard<std::recursive_mutex> lock(m_streamLock);
    EraseStreamLocked(session);
    while (m_nextLiveHandle <= 0 || m_liveSessions.count(m_nextLiveHandle)) {
      m_nextLiveHandle = m_nextLiveHandle <= 0 ? 1 : m_nextLiveHandle + 1;
    }
    handle = m_nextLiveHandle++;
    m_streams[session] = std::make_unique<CElvaroStream>(handle, callback, user);
    m_liveSessions[handle] = session;
  }
  // Frames reach the stream object only from here on, so the first one delivered finds it.
  YNC_SetDelivery(session, 1, 0);
  return handle;
}

int CElvaroAdapter::StopRealPlay(int live) {
  int session;
  {
    std::lock_guard<std::recursive_mutex> lock(m_streamLock);
    auto it = m_liveSessions.find(live);
    if (it == m_liveSessions.end()) return 0;
    session = it->second;
  }
  // Outside the stream lock: the library waits for a frame callback that may be waiting for it.
  const uint32_t stopped = YNC_StopStream(session);
  {
    std::lock_guard<std::recursive_mutex> lock(m_streamLock);
    auto it = m_liveSessions.find(live);
    if (it != m_liveSessions.end() && it->second == session) EraseStreamLocked(session);
  }
  return stopped == YNC_OK ? 1 : 0;
}

void CElvaroAdapter::EraseStreamLocked(int session) {
  auto it = m_streams.find(session);
  if (it == m_streams.end()) return;
  m_liveSessions.erase(it->second->Handle());
  m_streams.erase(it);
}

size_t CElvaroAdapter::StreamCount() {
  std::lock_guard<std::recursive_mutex> lock(m_streamLock);
  return m_liveSessions.size();
}

void CElvaroAdapter::OnVideoFrame(const YNC_FRAME_RECORD* frame, void* user) {
  CElvaroAdapter* self = Current();
  if (!self || !frame) return;
  std::lock_guard<std::recursive_mutex> lock(self->m_streamLock);
  auto it = self->m_streams.find(SessionOfUser(user));
  if (it == self->m_streams.end()) return;
  it->second->OnVideoFrame(*frame);
}

void CElvaroAdapter::OnAudioFrame(const YNC_AUDIO_RECORD*, void*) {
  // YOKO device audio does not reach the caller: the live view of these devices has no sound.
}
