#pragma once
// Records that the application context carries between threads, and its id generator.
#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>

class CAlarmLinkRule;

// Hands out 1, 2, 3 ... to any number of threads; never the same value twice (it wraps through
// the negative range after INT32_MAX).
class CIdGenerator {
public:
    int32_t Next()
    {
        // Unsigned arithmetic makes the wrap well defined.
        return static_cast<int32_t>(m_counter.fetch_add(1, std::memory_order_relaxed) + 1u);
    }

private:
    std::atomic<uint32_t> m_counter{0};
};

// Run state of the tour and the backup program. Written by the GUI thread only.
struct APP_RUN_STATE {
    int nTourRunning = 0;       // 1 while a tour project runs
    QByteArray strTaskName;     // the running tour project
    int nBackupState = 0;       // 0 not running, 2 running and recording, 3 running idle or paused
    bool bQuitPending = false;  // a close waits for the backup program to end
    bool bRestartAfterQuit = false;
};

// A linkage job parked between the alarm handler and the dispatcher. The rule copy travels with
// the job: parked, the context holds it; taken, the taker does.
struct ALARM_LINK_JOB {
    int32_t nID = 0;
    int32_t nDevID = 0;
    int32_t nChannel = 0;
    int32_t nChannelType = 0;
    std::shared_ptr<CAlarmLinkRule> pRule;
};

// One alarm or operation notice; the pool recycles items and never deletes them.
struct ALARM_NOTICE_ITEM {
    int32_t nID = 0;
    int32_t nDevID = 0;
    uint8_t byChannel = 0;
    uint8_t byAlarmType = 0;
    uint8_t bAlarm = 0;    // 1 alarm notice, 0 operation notice
    uint8_t bHandled = 0;  // 1 once seen, and for every free item
    int64_t tTime = 0;
};
