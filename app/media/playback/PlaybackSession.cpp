/*
 * Runs one playback or download: it holds the adapter handle, the window's decode channel and a
 * progress thread that reports to the listener. The thread alternates between ProgressPass and a
 * wait that ends at the next second or on a wake. State shared with that thread and the adapter's
 * callbacks lives in the members that Reset puts back to idle. Stopping joins the thread first,
 * then stops the adapter's handle, closes the window's stream and resets.
 */
#include "app/media/playback/PlaybackSession.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

#include <chrono>

#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/UrlOpener.h"
#include "app/core/util/DebugPrint.h"
#include "app/core/util/MyThread.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/DecodePassword.h"
#include "app/media/MediaConstants.h"
#include "app/media/playback/PlaybackConstants.h"
#include "app/media/playback/PlaybackListener.h"
#include "app/media/playback/PlaybackProgress.h"
#include "app/sdk/NetSdkInterface.h"

namespace media {

PlaybackSessionEnv PlaybackSessionEnv::Program() {
  PlaybackSessionEnv env;
  env.live = LiveSessionEnv::Program();
  env.clock = BusClock::System();
  env.window = [](int key) { return CHandleTable::GetInstance().Resolve(key); };
  env.openFile = [](const QString& path) { core::OpenUrl(QUrl::fromLocalFile(path)); };
  return env;
}

int64_t PlaybackSessionEnv::SystemMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace media

// The fields are reset and the run function is set before the thread starts, because RunProgress
// reads them at once. With no handle yet, its first pass ends in an open-ended wait.
CPlaybackSession::CPlaybackSession(IPlaybackListener* listener, media::PlaybackSessionEnv env)
    : m_listener(listener), m_thread(std::make_unique<CMyThread>()), m_env(std::move(env)) {
  Reset();
  m_thread->SetRunFunction(&CPlaybackSession::RunProgress, this);
  StartProgressThread();
}

// StopPlayback ends the thread only when there is a handle and an adapter, so the second call is
// what joins the thread of an idle session before the members go.
CPlaybackSession::~CPlaybackSession() {
  StopPlayback();
  StopProgressThread();
}

// Handle 0 marks the session idle and window -1 makes WindowChannel return null. A last report
// time of 0 lets the first pass of the next session through the one-second limit.
void CPlaybackSession::Reset() {
  m_mode = 0;
  m_playId = 0;
  m_handle = 0;
  m_download = false;
  m_deviceId = 0;
  m_channel = 0;
  m_window = -1;
  m_paused = false;
  m_downloadFile.clear();
  m_total = 0;
  m_done = 0;
  m_protocolId = 2;
  m_loginHandle = 0;
  m_playByTime = false;
  m_lastPermille = 0;
  m_lastReport = 0;
  m_rangeStart = 0;
  m_rangeEnd = 0;
  m_lastDataTime = 0;
  m_endReported = false;
  m_openAfterStop = false;
  m_writeFailReported = false;
}

bool CPlaybackSession::SetDownloadFileName(const QString& localFile, bool) {
  m_downloadFile = localFile;
  return true;
}

void CPlaybackSession::StartProgressThread() {
  if (!m_env.progressThread) return;
  if (m_thread->isRunning()) {
    // It may be waiting for a playback: there is one now.
    WakeProgress();
    return;
  }
  // StopProgressThread leaves m_stop set; without clearing it here a restarted thread would leave
  // its loop at once.
  m_stop = false;
  m_thread->start();
}

// m_stop is set before the wake, so the waiting thread finds it true when it checks its condition
// again. Must not be called on the progress thread, which would wait for itself.
void CPlaybackSession::StopProgressThread() {
  m_stop = true;
  WakeProgress();
  m_thread->wait();
}

// The flag is kept under the mutex so that a wake arriving between a pass and the following wait
// is not lost: the wait then returns immediately.
void CPlaybackSession::WakeProgress() {
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_woken = true;
  }
  m_wakeCondition.notify_all();
}

// A negative `ms` waits without a time limit. Clearing m_woken consumes the wake, so several wakes
// before one wait count as one.
void CPlaybackSession::WaitForProgress(int64_t ms) {
  std::unique_lock<std::mutex> lock(m_wakeMutex);
  const auto woken = [this] { return m_woken || m_stop.load(); };
  if (ms < 0)
    m_wakeCondition.wait(lock, woken);
  else
    m_wakeCondition.wait_for(lock, std::chrono::milliseconds(ms), woken);
  m_woken = false;
}

int CPlaybackSession::RunProgress(void* user) {
  auto* session = static_cast<CPlaybackSession*>(user);
  while (!session->m_stop.load()) {
    if (session->ProgressPass()) continue;
    // An idle session sleeps until woken instead of polling each second; a start must therefore go
    // through StartProgressThread, or no progress is checked.
    const bool idle = session->m_handle.load() == 0 || session->m_listener == nullptr;
    session->WaitForProgress(idle ? -1 : media::MsPastNextSecond(session->m_env.nowMs()));
  }
  return 0;
}

CNetSdkInterface* CPlaybackSession::Adapter() const { return m_env.live.adapter(m_protocolId.load()); }

// Playback windows use the pool's channels from kPlaybackPortBase upwards, window 0 taking the
// base itself. Looked up on each call, so callers must handle null.
CDecodeChannel* CPlaybackSession::WindowChannel() const {
  const int window = m_window.load();
  if (window < 0) return nullptr;
  return m_env.live.pool->GetChannel(window + media::kPlaybackPortBase);
}

void CPlaybackSession::Report(int event, int value) {
  if (m_listener != nullptr) m_listener->OnPlaybackEvent(event, this, value);
}

// Toggles the pause: the adapter's stream first, then the window's decoder. m_paused follows only
// when the adapter agrees, and ProgressPass makes no playback reports while it is set.
bool CPlaybackSession::PausePlayback() {
  const int window = m_window.load();
  DebugPrint("=======PausePlayback,wndNo %d,%d", window, m_paused.load() ? 1 : 0);
  CNetSdkInterface* adapter = Adapter();
  const int handle = m_handle.load();
  if (handle == 0 || adapter == nullptr) return false;
  const bool pause = !m_paused.load();
  DebugPrint("=======pChannel->Pause  %d", pause ? 1 : 0);
  const bool done = adapter->Qelv_PausePlayback(handle, 0, 0, pause);
  if (done) {
    m_paused = pause;
    // A resumed playback reports without waiting for the next second's check.
    WakeProgress();
  }
  // A download has no decoder to pause, so the adapter's answer is the result, as it is when the
  // adapter refuses.
  if (m_download || !done) {
    DebugPrint("=======PausePlayback errorpInterFace->PausePlayback  %d", window);
    return done;
  }
  CDecodeChannel* channel = WindowChannel();
  const bool paused = channel != nullptr && channel->PlayPause(pause);
  if (!paused) DebugPrint("Pause error  %d", window);
  return paused;
}

bool CPlaybackSession::PlaybackControl(int code, int value) {
  const int handle = m_handle.load();
  CNetSdkInterface* adapter = Adapter();
  if (handle == 0 || adapter == nullptr) return false;
  return adapter->Qelv_PlaybackControl(handle, code, value, 0, 0);
}

// The adapter is looked up before Reset, which puts the protocol id back to its default. Without a
// handle only the reset happens, and the result is true either way.
bool CPlaybackSession::StopPlayback() {
  DebugPrint("---in----stop playback--\n");
  const int handle = m_handle.load();
  CNetSdkInterface* adapter = Adapter();
  if (handle != 0 && adapter != nullptr) {
    DebugPrint("stop playback--\n");
    // The thread reads what the stop clears, so it ends first.
    StopProgressThread();
    if (m_download) {
      adapter->Qelv_StopDownLoad(handle, 0, 0);
      // This must come before Reset, which clears the request to open the picture.
      if (m_openAfterStop) m_env.openFile(QDir::current().absoluteFilePath(media::kFetchedPictureName));
    } else {
      adapter->Qelv_StopPlayback(handle, 0, 0);
      CloseWindowStream(WindowChannel());
    }
  }
  Reset();
  return true;
}

// Applies the password only to a channel that is already open; true is returned even when there
// was none to give it to.
bool CPlaybackSession::SetDecodePassword(int mode, const char* password, void* window, uintptr_t nativeWindow) {
  CDecodeChannel* channel = WindowChannel();
  if (channel != nullptr && channel->IsOpened())
    media::ApplyDecodePassword(channel, mode, password, window, nativeWindow, false);
  return true;
}

// Attaches the surface, opens the stream and starts play, in that order, and undoes the completed
// steps when a later one fails. An unresolved surface key is not an error here: the stream is
// opened without an added window.
bool CPlaybackSession::OpenWindowStream(int window, int surfaceKey, int nativeWindow) {
  CDecodeChannel* channel = m_env.live.pool->GetChannel(window + media::kPlaybackPortBase);
  if (window < 0 || channel == nullptr) return false;
  void* surface = m_env.window(surfaceKey);
  // Going through uint32_t prevents sign extension: a handle of -1 becomes 4294967295, not a
  // 64-bit value with all bits set.
  const auto native = static_cast<uintptr_t>(static_cast<uint32_t>(nativeWindow));
  if (surface != nullptr) channel->AddWindow(surface, native);
  const bool opened = channel->OpenStream(m_protocolId.load(), false);
  if (opened && channel->StartPlay(native)) return true;
  // Nothing of a failed open stays behind for the next start in this window.
  if (opened) channel->CloseStream();
  if (surface != nullptr) channel->RemoveWindow(surface, 0);
  return false;
}

// Undoes the start in reverse, play before stream. Null is accepted, so WindowChannel's result can
// be passed straight in.
void CPlaybackSession::CloseWindowStream(CDecodeChannel* channel) {
  if (channel == nullptr) return;
  channel->StopPlay();
  channel->CloseStream();
}
