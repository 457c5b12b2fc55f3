/*
 * Runs the owner's function on the new thread and marks its end in m_end, which a successful wait
 * then joins. The sleeping helpers cut a long pause into slices so that a stop request is noticed
 * early.
 */
#include "app/core/util/MyThread.h"

#include <algorithm>
#include <climits>

CMyThread::CMyThread(QObject* parent)
    : QThread(parent)
{
}

CMyThread::~CMyThread()
{
    if (isRunning()) {
        // The owner broke its contract: the function still runs. Waiting is the only choice that
        // neither leaves the function running on freed members nor aborts the process.
        quit();
        wait();
    }
    m_function = nullptr;
}

void CMyThread::SetRunFunction(RunFunction function, void* user)
{
    // The new thread reads both fields without a lock, so they must be set before start().
    m_function = function;
    m_user = user;
}

void CMyThread::Sleep(unsigned long milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(milliseconds);
}

void CMyThread::SleepUnless(const std::function<void(unsigned long)>& sleep, unsigned long milliseconds,
                            unsigned long slice, const std::atomic<bool>& stop)
{
    SleepUntil(sleep, milliseconds, slice, [&stop] { return stop.load(); });
}

void CMyThread::SleepUntil(const std::function<void(unsigned long)>& sleep, unsigned long milliseconds,
                           unsigned long slice, const std::function<bool()>& done)
{
    // Handled apart because a slice of 0 would never reduce the remaining time in the loop below.
    if (slice == 0) {
        sleep(milliseconds);
        return;
    }
    // The condition is asked before each slice, so nothing sleeps if it already holds. 50 ms in
    // slices of 20 sleeps 20, 20 and 10.
    for (unsigned long left = milliseconds; left > 0 && !done();) {
        const unsigned long part = std::min(left, slice);
        sleep(part);
        left -= part;
    }
}

bool CMyThread::wait(QDeadlineTimer deadline)
{
    const bool ended = QThread::wait(deadline);
    // After a timeout the function may still be running, so the end is joined only when the thread
    // has finished.
    if (ended)
        m_end.Joined();
    return ended;
}

bool CMyThread::wait(unsigned long milliseconds)
{
    if (milliseconds == ULONG_MAX)
        return wait(QDeadlineTimer(QDeadlineTimer::Forever));
    return wait(QDeadlineTimer(qint64(milliseconds)));
}

void CMyThread::run()
{
    if (m_function)
        m_function(m_user);
    // Comes last, after everything the function did, and also when no function was set.
    m_end.Reached();
}
