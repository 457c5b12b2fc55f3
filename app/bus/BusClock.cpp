/*
 * Supplies the real clock: whole seconds of system time, and a sleep that blocks the calling
 * thread.
 */
#include "app/bus/BusClock.h"

#include <QThread>

#include <ctime>

BusClock BusClock::System()
{
    BusClock clock;
    clock.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    clock.sleep = [](unsigned long ms) { QThread::msleep(ms); };
    return clock;
}
