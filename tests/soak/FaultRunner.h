#pragma once
// Drives faults and an alarm flood on the simulator through its control port and times how long
// each device takes, after its fault ends, to send moving video again (its frame counter grows
// with a live stream open).
#include "tests/soak/ControlLine.h"
#include "tests/soak/FaultPlan.h"

#include <QStringList>

#include <map>
#include <vector>

namespace soak {

// A device sends moving video again once this many frames have gone out since its return.
inline constexpr qint64 kMovingFrames = 10;
// A device that has not come back this long after its fault counts as lost.
inline constexpr qint64 kGiveUpMs = 120000;

struct Recovery {
    QString device;
    FaultKind kind;
    double seconds;
};

class FaultRunner {
public:
    FaultRunner(const QStringList& devices, unsigned seed, qint64 faultEveryMs);

    // One step at `nowMs` (any steady clock) through `control`: starts a fault when one is due
    // and `startNew`, ends faults whose time is up, and checks the devices that have returned.
    void Tick(ControlLine& control, qint64 nowMs, bool startNew);
    // Ends every running fault now, reboots excepted (they end by themselves).
    void EndAll(ControlLine& control, qint64 nowMs);
    // No fault runs and every device that had one has come back or was given up.
    bool Settled() const { return m_active.empty(); }
    // The device has a fault running, or has not yet come back from one.
    bool UnderFault(const QString& device) const;

    int Started() const { return m_started; }
    // How many faults the device has had so far.
    int StartedOn(const QString& device) const;
    const std::vector<Recovery>& Recoveries() const { return m_recoveries; }
    // What went wrong: refused control lines, devices that never came back.
    const QStringList& Failures() const { return m_failures; }
    // One line per event, "<ms>,<device>,<what>,<seconds>": each fault started, ended, came back.
    const QStringList& Log() const { return m_log; }

private:
    struct Active {
        Fault fault;
        qint64 returnMs = 0;  // planned until it has ended, then when it ended
        bool ended = false;
        qint64 framesAtReturn = -1;
    };
    void End(ControlLine& control, Active& active, qint64 nowMs);
    void CheckReturned(ControlLine& control, qint64 nowMs);

    FaultPlan m_plan;
    qint64 m_faultEveryMs;
    qint64 m_nextFaultMs = 0;
    int m_started = 0;
    std::map<QString, int> m_startedOn;
    std::vector<Active> m_active;
    std::vector<Recovery> m_recoveries;
    QStringList m_failures;
    QStringList m_log;
};

// Alarms raised and cleared in turn across the devices at a steady rate.
class AlarmFlood {
public:
    AlarmFlood(const QStringList& devices, int perSecond) : m_devices(devices), m_perSecond(perSecond) {}
    // The control lines due by `elapsedMs` since the flood began.
    QStringList Due(qint64 elapsedMs);
    qint64 Sent() const { return m_sent; }

private:
    QStringList m_devices;
    int m_perSecond;
    qint64 m_sent = 0;
};

}  // namespace soak
