/*
 * Handles video windows along two paths. Add, play, pause and remove post the entry to a slot,
 * which changes m_windows or the window state and then gives the signal's reference back. Stop,
 * frame size, frames, outline and zoom run at once on the calling thread through WithWindow, which
 * marks the window state as in use. Removal takes the state out of the map, waits for that use to
 * end and then deletes it, while m_removing holds back starts queued ahead of it.
 */
#include "app/media/NewPlayer.h"

#include <QString>
#include <algorithm>

#include "app/media/MediaConstants.h"
#include "app/media/WndInfo.h"
#include "platform/DebugOutput.h"

using media::WindowEntry;

NewPlayer* NewPlayer::GetInstance() {
  static NewPlayer* instance = new NewPlayer;  // lives until the process ends
  return instance;
}

NewPlayer::NewPlayer(QObject* parent) : QObject(parent) {
  // Queued even from the GUI thread: a removal must not overtake an add or start still queued
  // from a module thread, or the stale add would bring the window back on a surface that is gone.
  connect(this, &NewPlayer::sig_addWindow, this, &NewPlayer::slot_AddWindow, Qt::QueuedConnection);
  connect(this, &NewPlayer::sig_RemovWindow, this, &NewPlayer::slot_RemWindow, Qt::QueuedConnection);
  connect(this, &NewPlayer::sig_PlayWnd, this, &NewPlayer::slot_PlayWnd, Qt::QueuedConnection);
  connect(this, &NewPlayer::sig_PauseWnd, this, &NewPlayer::slot_PauseWnd, Qt::QueuedConnection);
}

NewPlayer::~NewPlayer() {
  // Taken exclusively, so no new lookup can begin while the states are waited for and deleted; the
  // reference released for each is the registry's own.
  std::unique_lock<media::WriterFirstSharedMutex> lock(m_lock);
  for (auto& [entry, info] : m_windows) {
    info->Use().WaitUnused();
    delete info;
    media::ReleaseWindowEntry(entry);
  }
  m_windows.clear();
}

// Enter has to happen while the shared lock is still held. slot_RemWindow erases under the
// exclusive lock, so a thread that found the state before the erase is already counted when
// WaitUnused runs, and one that comes later finds nothing. Entered after the unlock, the state
// could be deleted in between.
template <typename Fn>
int NewPlayer::WithWindow(WindowEntry* entry, int unknown, Fn fn) {
  // `unknown` is returned for a null entry as well as an unregistered one: -1 from StopWindow, 0
  // from the others, where it looks the same as success.
  if (entry == nullptr) return unknown;
  media::WindowEntryRef hold(entry);
  CWndInfo* info = nullptr;
  {
    // The lock covers the lookup only; the window's own mutex covers its drawing.
    std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
    const auto it = m_windows.find(entry);
    if (it == m_windows.end()) return unknown;
    info = it->second;
    info->Use().Enter();
  }
  const int result = fn(*info);
  info->Use().Leave();
  return result;
}

int NewPlayer::AddWindow(WindowEntry* entry) {
  // Taken before the emit, because the slot may run on the GUI thread at once and give it back.
  // The 0 returned means that the request is queued, not that the window exists yet.
  media::AddRefWindowEntry(entry);
  emit sig_addWindow(entry);
  return 0;
}

int NewPlayer::PlayWindow(WindowEntry* entry) {
  media::AddRefWindowEntry(entry);
  emit sig_PlayWnd(entry);
  return 0;
}

int NewPlayer::PauseWindow(WindowEntry* entry, bool act) {
  if (!act) return 0;
  // Like the other queued signals it carries a reference, so the entry outlives the delivery.
  media::AddRefWindowEntry(entry);
  emit sig_PauseWnd(entry);
  return 0;
}

int NewPlayer::StopWindow(WindowEntry* entry) {
  // Not queued: the window has been told to stop when this returns. An add that is still queued is
  // not seen, and the result is then -1.
  return WithWindow(entry, -1, [](CWndInfo& info) {
    info.Stop();
    return 0;
  });
}

int NewPlayer::RemoveWindow(WindowEntry* entry) {
  media::AddRefWindowEntry(entry);
  {
    // Marked before the emit. The other way round, the slot could run first, find no mark to erase
    // and leave this one behind, which would block later starts of the entry.
    std::lock_guard<std::mutex> removing(m_removingLock);
    m_removing.insert(entry);
  }
  emit sig_RemovWindow(entry);
  return 0;
}

int NewPlayer::SetFrameSize(WindowEntry* entry, int width, int height) {
  return WithWindow(entry, 0, [&](CWndInfo& info) {
    info.SetFrameSize(width, height);
    return 0;
  });
}

int NewPlayer::InputFrame(WindowEntry* entry, const unsigned char* frame, int length) {
  if (frame == nullptr) return 0;
  return WithWindow(entry, 0, [&](CWndInfo& info) {
    info.InputFrame(frame, length);
    return 0;
  });
}

int NewPlayer::InputFrame(WindowEntry* entry, const media::HeldFrame& frame) {
  if (frame.Empty()) return 0;
  return WithWindow(entry, 0, [&](CWndInfo& info) {
    info.InputFrame(frame);
    return 0;
  });
}

int NewPlayer::DrawRectangle(WindowEntry* entry, const QPoint& corner1, const QPoint& corner2) {
  return WithWindow(entry, 0, [&](CWndInfo& info) {
    info.DrawRectangle(corner1.x(), corner1.y(), corner2.x(), corner2.y());
    return 0;
  });
}

int NewPlayer::SetZoomRegion(WindowEntry* entry, const QPoint& corner1, const QPoint& corner2, bool on) {
  return WithWindow(entry, 0, [&](CWndInfo& info) {
    if (on) {
      // Negative coordinates of the second corner become 0, so (-5, 20) is passed as (0, 20); the
      // first corner goes through as given.
      info.SetZoomRect(corner1.x(), corner1.y(), std::max(0, corner2.x()), std::max(0, corner2.y()));
    } else {
      info.ClearZoomRect();
    }
    return 0;
  });
}

// The pointer is returned without being counted as in use, so it can be relied on just on the GUI
// thread, where slot_RemWindow deletes states.
CWndInfo* NewPlayer::FindWindow(WindowEntry* entry) const {
  std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
  const auto it = m_windows.find(entry);
  return it == m_windows.end() ? nullptr : it->second;
}

// Compares window keys one by one; if two entries share a surface, the first in map order is
// returned.
CWndInfo* NewPlayer::FindWindowOf(const void* surface) const {
  std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
  for (const auto& [entry, info] : m_windows) {
    if (entry->window == surface) return info;
  }
  return nullptr;
}

int NewPlayer::WindowCount() const {
  std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
  return static_cast<int>(m_windows.size());
}

void NewPlayer::slot_AddWindow(void* data) {
  auto* entry = static_cast<WindowEntry*>(data);
  {
    std::unique_lock<media::WriterFirstSharedMutex> lock(m_lock);
    // A repeated add keeps the existing state and its reference; a second CWndInfo would be lost,
    // as emplace does not replace an entry.
    if (m_windows.find(entry) == m_windows.end()) {
      // The registry keeps a reference of its own while the window state exists.
      media::AddRefWindowEntry(entry);
      m_windows.emplace(entry, new CWndInfo(entry, this));
    }
  }
  media::ReleaseWindowEntry(entry);
}

void NewPlayer::slot_PlayWnd(void* data) {
  auto* entry = static_cast<WindowEntry*>(data);
  bool removing = false;
  {
    std::lock_guard<std::mutex> guard(m_removingLock);
    // The entry pointer is still valid here thanks to the signal's reference, even if its surface
    // is gone.
    removing = m_removing.count(entry) != 0;
  }
  if (!removing) {
    std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
    const auto it = m_windows.find(entry);
    // An unknown entry is ignored and a playing window gets no second renderer; stopped and paused
    // ones both pass the test.
    if (it != m_windows.end() && it->second->State() != media::kStatePlaying) it->second->CreateRenderer();
  }
  media::ReleaseWindowEntry(entry);
}

void NewPlayer::slot_PauseWnd(void* data) {
  auto* entry = static_cast<WindowEntry*>(data);
  {
    std::shared_lock<media::WriterFirstSharedMutex> lock(m_lock);
    const auto it = m_windows.find(entry);
    if (it != m_windows.end()) {
      // The signal carries no target state, so what it does depends on the state the window is in
      // on delivery.
      const int last = it->second->TogglePause();
      platform::DebugOutput(QStringLiteral("slot_PauseWnd last state %1").arg(last).toUtf8().constData());
    }
  }
  media::ReleaseWindowEntry(entry);
}

void NewPlayer::slot_RemWindow(void* data) {
  auto* entry = static_cast<WindowEntry*>(data);
  CWndInfo* info = nullptr;
  {
    // Held for the erase alone; waiting for a draw under it would block the lookups of all the
    // other windows.
    std::unique_lock<media::WriterFirstSharedMutex> lock(m_lock);
    const auto it = m_windows.find(entry);
    if (it != m_windows.end()) {
      info = it->second;
      m_windows.erase(it);
    }
  }
  if (info != nullptr) {
    // Out of the registry no thread can find it; one still drawing into it is waited for.
    info->Use().WaitUnused();
    delete info;
    // Gives back the registry's reference from slot_AddWindow; the signal's own keeps the entry
    // valid until the end of the slot.
    media::ReleaseWindowEntry(entry);
  }
  {
    std::lock_guard<std::mutex> removing(m_removingLock);
    const auto pending = m_removing.find(entry);
    // Erases one mark by iterator. With two removals queued for an entry the count goes from 2 to
    // 1 and starts stay blocked until the second arrives; erasing by key would drop both.
    if (pending != m_removing.end()) m_removing.erase(pending);
  }
  // May be the last reference, so the entry must not be touched after this.
  media::ReleaseWindowEntry(entry);
}
