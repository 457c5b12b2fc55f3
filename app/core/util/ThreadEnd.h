#pragma once
// The end of a QThread's run function, made visible to the thread sanitizer: Qt orders a thread's
// end before QThread::wait() returns through its own futex-based synchronisation, which the
// sanitizer cannot see, so an owner destroying what the thread used after the wait would be
// reported. run() calls Reached() as its last step and the owner calls Joined() after a wait
// that saw the thread end; the pair is an ordinary lock hand-over the sanitizer follows.
#include <mutex>

class CThreadEnd {
public:
    void Reached() { std::lock_guard<std::mutex> lock(m_mutex); }
    void Joined() { std::lock_guard<std::mutex> lock(m_mutex); }

private:
    std::mutex m_mutex;
};
