/*
 * Passes playback units to the caller's callback, or holds them until one is set; both methods run
 * it under the same lock, so held units come first, and a callback that re-enters the object would
 * deadlock.
 */
#include "sim/qv_net/QvNetPlayback.h"

namespace qvnet {

void Playback::setCallback(void* user, QV_PlaybackCallback callback) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_callback = callback;
  m_user = user;
  // Without a callback, held units stay and deliver goes back to holding.
  if (!callback) return;
  for (const Held& h : m_held) callback(m_handle, h.type, h.bytes.data(), static_cast<int>(h.bytes.size()), user);
  m_held.clear();
}

void Playback::deliver(int type, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_callback) {
    m_callback(m_handle, type, data, static_cast<int>(size), m_user);
  } else if (m_held.size() < kMaxHeldUnits) {
    m_held.push_back(Held{type, std::vector<uint8_t>(data, data + size)});
  }
}

}  // namespace qvnet
