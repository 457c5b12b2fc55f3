#include "app/core/util/MyThread.h"

CMyThread::CMyThread(QObject* parent)
    : QThread(parent)
{
}

CMyThread::~CMyThread()
{
    m_function = nullptr;
    if (isRunning()) {
        // The owner broke its contract: the function still runs. Waiting is the only choice that
        // neither leaves the function running on freed members nor aborts the process.
        quit();
        wait();
    }
}

void CMyThread::SetRunFunction(RunFunction function, void* user)
{
    m_function = function;
    m_user = user;
}

void CMyThread::Sleep(unsigned long milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(milliseconds);
}

void CMyThread::run()
{
    if (m_function)
        m_function(m_user);
}
