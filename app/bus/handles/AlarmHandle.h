#pragma once
// Decides what the GUI does with a device alarm: the dispatcher queues every alarm notification
// here, and this handle's thread looks up the source's linkage rule, hands a copy of it to the GUI
// as a linkage job (notification 4) and puts an alarm line (notification 5) into the GUI inbox.
#include "app/core/BusClock.h"
#include "app/core/records/BusRecords.h"
#include "app/core/util/ThreadEnd.h"

#include <QThread>

#include <atomic>
#include <climits>
#include <deque>
#include <mutex>

class CAppContext;
class CDataCenter;

class CAlarmHandle : public QThread {
public:
    // The process-wide handle, created and started on first call.
    static CAlarmHandle* GetInstance();
    static void ReleaseInstance();
    // Whether the process-wide handle exists (shutdown skips one never made).
    static bool HasInstance();

    CAlarmHandle(CAppContext& context, CDataCenter& center, BusClock clock = BusClock::System());
    ~CAlarmHandle() override;

    void PushAlarm(const COMMAND_MSG& msg);
    virtual void StartThread(int priority);
    // Empties the queue, ends the loop and waits for the thread (ms; ULONG_MAX without limit).
    virtual void StopThread(unsigned long waitMs = ULONG_MAX);

    // Takes and handles the oldest record; false when the queue was empty.
    bool ProcessOne();
    size_t QueuedCount();

protected:
    void run() override;

private:
    void HandleAlarm(const COMMAND_MSG& msg);
    void PostNotice(int code, const COMMAND_MSG& fields);

    CAppContext& m_context;
    CDataCenter& m_center;
    BusClock m_clock;
    std::atomic<bool> m_stop{false};
    CThreadEnd m_end;
    std::mutex m_queueMutex;
    std::deque<COMMAND_MSG> m_queue;
};
