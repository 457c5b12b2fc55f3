#pragma once
// The waits of the remote-configuration host: each call of the library waits for the reply to
// its own request, also when calls nest (a held call still runs timers and queued signals) and
// when the reply comes before the request's sequence number is known. Replies arrive on another
// thread; everything here is guarded.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace devices {

class CRemoteConfigWaits {
public:
    // One call: `post` sends the request and returns its sequence number; `wait` runs until
    // `done` says the reply is in (the host's event loop). Returns the reply's result.
    int Call(const std::function<int()>& post, const std::function<void(const std::function<bool()>& done)>& wait);
    // A reply; false when no call waits for it (a foreign or late reply), which changes nothing.
    bool Answer(int seq, int result);
    // The sequence numbers still waited for, innermost last.
    std::vector<int> Pending() const;

private:
    struct ENTRY {
        int seq = 0;
        bool known = false;
        bool done = false;
        int result = -1;
    };
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<ENTRY>> m_stack;
    // Replies that came while a request was being posted, before its number was recorded.
    std::map<int, int> m_early;
    int m_posting = 0;
};

}  // namespace devices
