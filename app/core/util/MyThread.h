#pragma once
// A thread that runs one function of its owner with an untyped user pointer. The owner makes the
// function return (through its own stop flag) and waits for the thread before destroying it.
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>

#include "app/core/util/ThreadEnd.h"

class CMyThread : public QThread {
    Q_OBJECT
public:
    using RunFunction = int (*)(void* user);

    explicit CMyThread(QObject* parent = nullptr);
    ~CMyThread() override;

    void SetRunFunction(RunFunction function, void* user);

    static void Sleep(unsigned long milliseconds);

    // How often a long sleep of a helper thread on the system clock looks at its stop flag, so
    // that stopping it does not wait out a whole pass interval.
    static constexpr unsigned long kStopSliceMs = 20;
    // Sleeps `milliseconds` through `sleep` in slices of `slice`, ending after the slice in
    // which `stop` was set; a `slice` of 0 sleeps in one piece.
    static void SleepUnless(const std::function<void(unsigned long)>& sleep, unsigned long milliseconds,
                            unsigned long slice, const std::atomic<bool>& stop);
    // The same, ending after the slice after which `done` answers true.
    static void SleepUntil(const std::function<void(unsigned long)>& sleep, unsigned long milliseconds,
                           unsigned long slice, const std::function<bool()>& done);

    // QThread::wait, after which everything the run function did is ordered before what the
    // caller does next also for the thread sanitizer, which cannot see Qt's own futex-based
    // synchronisation. Owners then destroy what the function used without a false report.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool wait(unsigned long milliseconds);

protected:
    void run() override;

private:
    RunFunction m_function = nullptr;
    void* m_user = nullptr;
    CThreadEnd m_end;
};
