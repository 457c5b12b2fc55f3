#pragma once
// The alarm and operation notices on their way from the dispatch thread to the GUI thread, taken
// in batches: in an alarm storm the GUI thread wakes once per batch instead of once per notice,
// and the widgets take a batch's notices in one step. A notice arriving while nothing is waiting
// is passed on at the next turn of the event loop; during a storm the notices gathered over a
// short interval go together. Order is kept and nothing is dropped.
#include "app/alarm/QueuedNotice.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>

namespace mainwnd {

using alarms::NOTICE_BATCH;
using alarms::QUEUED_NOTICE;

// How long the GUI thread gathers notices after a batch before it takes the next one.
inline constexpr int kNoticeGatherMs = 50;

class CNoticeBatch {
public:
    using DeliverBatch = std::function<void(const NOTICE_BATCH&)>;

    // Made on the GUI thread, where `deliver` is called with the notices of each wake, in order.
    explicit CNoticeBatch(DeliverBatch deliver, int gatherMs = kNoticeGatherMs);
    CNoticeBatch(const CNoticeBatch&) = delete;
    CNoticeBatch& operator=(const CNoticeBatch&) = delete;

    // From any thread. On the GUI thread with nothing waiting the notice is delivered at once.
    void Post(QUEUED_NOTICE notice);

    // How many times the GUI thread has woken to deliver a batch.
    int Wakes() const;
    // Nothing waits and no wake or gather is due.
    bool Idle() const;

private:
    void OnWake();

    DeliverBatch m_deliver;
    QObject m_context;  // the GUI thread's receiver of the queued wake
    QTimer m_gather;
    mutable std::mutex m_mutex;
    NOTICE_BATCH m_queue;
    bool m_scheduled = false;  // a wake is queued or the gather timer runs
    int m_wakes = 0;
};

}  // namespace mainwnd
