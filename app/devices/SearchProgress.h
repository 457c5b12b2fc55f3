#pragma once
// The bookkeeping of one network search on the device list page: how many adapter completions
// it waits for, how many arrived, and when the controls come back. Time is passed in, so the
// limit on a silent search is tested without waiting.
#include <cstdint>

namespace devices {

class CSearchProgress {
public:
    // A search was posted at `nowMs`: nothing arrived yet, the controls go off.
    void Start(int64_t nowMs);
    // What one progress notification means for the page.
    struct STEP {
        bool appendRows = false;      // the rows of the reported protocol are to be appended
        bool controlsBack = false;    // the search is over
    };
    STEP OnResult(int result, int total, int protocol, int64_t nowMs);
    // True once when a running search has heard nothing for the limit: it is then over.
    bool Expire(int64_t nowMs);

    bool Running() const { return m_running; }
    int Total() const { return m_total; }
    int Done() const { return m_done; }

private:
    bool m_running = false;
    int m_total = 0;
    int m_done = 0;
    int64_t m_lastHeardMs = 0;
};

}  // namespace devices
