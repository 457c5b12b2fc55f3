/*
 * Counts users under a mutex and wakes waiters at zero.
 */
#include "app/media/WindowUse.h"

namespace media {

void WindowUse::Enter() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_users;
}

void WindowUse::Leave() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Notifying under the lock keeps a woken waiter from deleting this object before notify_all has
  // returned.
  if (--m_users == 0) m_unused.notify_all();
}

void WindowUse::WaitUnused() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_unused.wait(lock, [this] { return m_users == 0; });
}

}  // namespace media
