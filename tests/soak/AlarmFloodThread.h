#pragma once
// The alarm flood sent from a thread of its own over a control line of its own, so that it keeps
// its rate while the driver's loop waits on a user action (a talk, a playback) for seconds.
#include "tests/soak/FaultRunner.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace soak {

class AlarmFloodThread {
public:
    AlarmFloodThread(const QStringList& devices, int perSecond, QString ip, quint16 port);
    ~AlarmFloodThread();
    AlarmFloodThread(const AlarmFloodThread&) = delete;
    AlarmFloodThread& operator=(const AlarmFloodThread&) = delete;

    // Starts sending; the flood's time begins now.
    void Start();
    // Stops sending and joins the thread.
    void Stop();
    qint64 Sent() const { return m_sent; }
    // Alarm lines the simulator did not answer with OK.
    int Refused() const { return m_refused; }
    // The control line could not be opened: nothing was sent.
    bool Unconnected() const { return m_unconnected; }

private:
    void Run();

    AlarmFlood m_flood;
    QString m_ip;
    quint16 m_port;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_refused{0};
    std::atomic<bool> m_unconnected{false};
    std::thread m_thread;
};

}  // namespace soak
