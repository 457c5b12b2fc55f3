/*
 * Gives the bus threads waits that end early by passing the clock's own sleep function and slice
 * length to CMyThread, so a hand-made clock controls time while System() uses real time.
 */
#include "app/core/BusClock.h"

#include "app/core/util/MyThread.h"

#include <QThread>

#include <ctime>

void BusClock::SleepUnless(unsigned long ms, const std::atomic<bool>& stop) const
{
    CMyThread::SleepUnless(sleep, ms, stopSliceMs, stop);
}

void BusClock::SleepUntil(unsigned long ms, const std::function<bool()>& done) const
{
    CMyThread::SleepUntil(sleep, ms, stopSliceMs, done);
}

BusClock BusClock::System()
{
    BusClock clock;
    clock.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    clock.sleep = [](unsigned long ms) { QThread::msleep(ms); };
    clock.stopSliceMs = CMyThread::kStopSliceMs;
    return clock;
}
