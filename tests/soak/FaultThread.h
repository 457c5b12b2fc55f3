#pragma once
// The fault runner ticked from a thread of its own over a control line of its own, so that faults
// start and end on time and a device's return is seen when it happens, also while the driver's
// loop waits seconds on a user action.
#include "tests/soak/FaultRunner.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace soak {

class FaultThread {
public:
    FaultThread(const QStringList& devices, unsigned seed, qint64 faultEveryMs, QString ip, quint16 port);
    ~FaultThread();
    FaultThread(const FaultThread&) = delete;
    FaultThread& operator=(const FaultThread&) = delete;

    // Starts ticking; the log's times are milliseconds since this start.
    void Start();
    // No new faults; the running ones end at the next tick (reboots end by themselves), and the
    // thread goes on watching the devices come back.
    void EndAll();
    // Stops the thread and joins it.
    void Stop();

    // Told to end all, and no fault runs or waits for its device's return any more.
    bool Settled() const;
    bool UnderFault(const QString& device) const;
    int Started() const;
    int StartedOn(const QString& device) const;
    std::vector<Recovery> Recoveries() const;
    // What went wrong, the control line that could not be opened included.
    QStringList Failures() const;
    QStringList Log() const;

private:
    void Run();

    QString m_ip;
    quint16 m_port;
    mutable std::mutex m_mutex;
    FaultRunner m_runner;
    QStringList m_lineFailures;
    bool m_endedAll = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_endAll{false};
    std::thread m_thread;
};

}  // namespace soak
