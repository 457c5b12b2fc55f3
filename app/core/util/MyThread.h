#pragma once
// A thread that runs one function of its owner with an untyped user pointer. The owner makes the
// function return (through its own stop flag) and waits for the thread before destroying it.
#include <QThread>

class CMyThread : public QThread {
    Q_OBJECT
public:
    using RunFunction = int (*)(void* user);

    explicit CMyThread(QObject* parent = nullptr);
    ~CMyThread() override;

    void SetRunFunction(RunFunction function, void* user);

    static void Sleep(unsigned long milliseconds);

protected:
    void run() override;

private:
    RunFunction m_function = nullptr;
    void* m_user = nullptr;
};
