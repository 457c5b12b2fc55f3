#pragma once
// Counts the threads inside one window state, so the registry's lock is held for the lookup
// only: a decoder enters under the registry's shared lock and draws after releasing it; the
// GUI thread, having taken the state out of the registry, waits for it to be left before
// deleting it. A removal so waits for that window's own draw alone, not for every window's.
#include <condition_variable>
#include <mutex>

namespace media {

class WindowUse {
 public:
  void Enter();
  void Leave();
  // Returns once no thread is inside; no new one can enter (the state is out of the registry).
  void WaitUnused();

 private:
  std::mutex m_mutex;
  std::condition_variable m_unused;
  int m_users = 0;
};

}  // namespace media
