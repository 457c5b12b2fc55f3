/*
 * Maps each window to an entry that is shared with NewPlayer, which does the drawing. Window calls
 * look the entry up under the channel mutex and forward it. Decoded pictures arrive through the
 * static DisplayCallback, which recovers the channel from the user pointer, and OnDisplayFrame
 * hands them to every entry under that same mutex. A removal therefore waits until the current
 * picture has been handed out.
 */
#include "app/media/DecodeChannel.h"

#include "app/core/util/DebugPrint.h"
#include "app/media/NewPlayer.h"

CDecodeChannel::CDecodeChannel(int port) : m_port(port) {}

CDecodeChannel::~CDecodeChannel() { RemoveAllWindows(); }

int CDecodeChannel::AddWindow(void* window, uintptr_t) {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Adding a window twice is a success that changes nothing, so there is one entry per window and
  // one removal undoes it.
  if (m_windows.count(window) != 0) return 0;
  media::WindowEntry* entry = media::NewWindowEntry(window);
  m_windows[window] = entry;
  player->AddWindow(entry);
  player->PlayWindow(entry);
  return 0;
}

// The release comes last because the two player calls before it still use the entry.
void CDecodeChannel::DropWindow(NewPlayer* player, media::WindowEntry* entry) {
  player->StopWindow(entry);
  player->RemoveWindow(entry);
  media::ReleaseWindowEntry(entry);
}

// An unknown window is no error: nothing is dropped and the current count is returned.
int CDecodeChannel::RemoveWindow(void* window, int) {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it != m_windows.end()) {
    media::WindowEntry* entry = it->second;
    m_windows.erase(it);
    DropWindow(player, entry);
  }
  return static_cast<int>(m_windows.size());
}

int CDecodeChannel::RemoveAllWindows() {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& window : m_windows) DropWindow(player, window.second);
  m_windows.clear();
  return 0;
}

bool CDecodeChannel::HasWindow(void* window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_windows.count(window) != 0;
}

int CDecodeChannel::GetWindowCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_windows.size());
}

// Returns -1 for a window that is not registered, otherwise the player's own result.
int CDecodeChannel::DrawRectangle(void* window, const QPoint& corner1, const QPoint& corner2) {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  return it == m_windows.end() ? -1 : player->DrawRectangle(it->second, corner1, corner2);
}

int CDecodeChannel::SetZoomRegion(void* window, const QPoint& corner1, const QPoint& corner2, bool on) {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  return it == m_windows.end() ? -1 : player->SetZoomRegion(it->second, corner1, corner2, on);
}

void CDecodeChannel::PauseAllWindows(bool act) {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& window : m_windows) player->PauseWindow(window.second, act);
}

void CDecodeChannel::PlayAllWindows() {
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& window : m_windows) player->PlayWindow(window.second);
}

// OnDisplayFrame reads the lender under the same mutex, so a change takes effect between pictures
// and not in the middle of one.
void CDecodeChannel::SetPictureLender(const media::PictureLender& lender) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lender = lender;
}

void CDecodeChannel::DisplayCallback(int, char* frame, int size, int width, int height, int, int, void* user) {
  if (user != nullptr)
    static_cast<CDecodeChannel*>(user)->OnDisplayFrame(reinterpret_cast<const unsigned char*>(frame), size, width,
                                                       height);
}

void CDecodeChannel::FileRefDoneCallback(int, void*) {
  DebugPrint("---------------------------------FileRefDone--\n");
}

void CDecodeChannel::OnDisplayFrame(const unsigned char* frame, int size, int width, int height) {
  if (frame == nullptr || width <= 0 || height <= 0) return;
  // A full Y plane plus two quarter-size chroma planes: 704x576 needs 608256 bytes. The product is
  // formed in 64 bits because large dimensions would overflow an int.
  const int64_t expected = static_cast<int64_t>(width) * height * 3 / 2;
  // A picture shorter than its size says is dropped rather than read past its end; a longer
  // one is drawn from its first I420 block.
  if (size < expected || expected > INT32_MAX) return;
  NewPlayer* player = NewPlayer::GetInstance();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Leaving here avoids holding or copying a picture that no window would show.
  if (m_windows.empty()) return;
  // Held once before the loop, so all windows share the one picture instead of each taking its
  // own.
  const media::HeldFrame held = media::HoldFrame(frame, width, height, m_lender);
  for (const auto& window : m_windows) {
    media::WindowEntryRef hold(window.second);
    player->SetFrameSize(window.second, width, height);
    player->InputFrame(window.second, held);
  }
}
