#pragma once
// A thread that runs one function of its owner with an untyped user pointer. The owner makes the
// function return (through its own stop flag) and waits for the thread before destroying it.
#include <QDeadlineTimer>
#include <QThread>

#include <mutex>

class CMyThread : public QThread {
    Q_OBJECT
public:
    using RunFunction = int (*)(void* user);

    explicit CMyThread(QObject* parent = nullptr);
    ~CMyThread() override;

    void SetRunFunction(RunFunction function, void* user);

    static void Sleep(unsigned long milliseconds);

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
    std::mutex m_finishMutex;  // taken at the end of run() and after a successful wait()
};
