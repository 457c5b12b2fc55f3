/*
 * Takes each fault from start through end to the device's return, and separately works out which
 * alarm lines are due. Tick drives the faults: it may start one, ends those whose time is up, then
 * asks for the stats of ended ones until video moves again or the wait grows too long. An entry
 * stays in the active list through all of this, which keeps its device busy in the plan. Times
 * passed in must come from one clock, as they are compared across calls.
 */
#include "tests/soak/FaultRunner.h"

#include <algorithm>

namespace soak {

FaultRunner::FaultRunner(const QStringList& devices, unsigned seed, qint64 faultEveryMs)
    : m_plan(devices, seed), m_faultEveryMs(faultEveryMs)
{
}

void FaultRunner::Tick(ControlLine& control, qint64 nowMs, bool startNew)
{
    Fault fault;
    // Next stands last because it reserves a device, which must not happen before a fault is due.
    // If all devices are busy the due time stays, so the next tick tries again.
    if (startNew && nowMs >= m_nextFaultMs && m_plan.Next(&fault)) {
        m_nextFaultMs = nowMs + m_faultEveryMs;
        const QString answer = control.Send(StartCommand(fault));
        if (answer.startsWith(QLatin1String("OK"))) {
            ++m_started;
            ++m_startedOn[fault.device];
            m_log << QStringLiteral("%1,%2,%3,%4").arg(nowMs).arg(fault.device, QLatin1String(FaultName(fault.kind))).arg(fault.seconds);
            // Started at 5000 ms for 7 seconds, a fault is planned to end at 12000. A drop lasts 0
            // seconds, so the loop below ends it in this same tick.
            m_active.push_back({fault, nowMs + fault.seconds * 1000LL, false, -1});
        } else {
            m_failures << StartCommand(fault) + QStringLiteral(": ") + answer;
            m_plan.Release(fault.device);
        }
    }
    for (Active& active : m_active)
        if (!active.ended && nowMs >= active.returnMs)
            End(control, active, nowMs);
    CheckReturned(control, nowMs);
}

void FaultRunner::EndAll(ControlLine& control, qint64 nowMs)
{
    // Reboots keep their planned end, so later ticks are still needed to mark them ended and see
    // the devices return.
    for (Active& active : m_active)
        if (!active.ended && active.fault.kind != FaultKind::Reboot)
            End(control, active, nowMs);
}

int FaultRunner::StartedOn(const QString& device) const
{
    const auto found = m_startedOn.find(device);
    return found == m_startedOn.end() ? 0 : found->second;
}

bool FaultRunner::UnderFault(const QString& device) const
{
    return std::any_of(m_active.cbegin(), m_active.cend(), [&](const Active& a) { return a.fault.device == device; });
}

void FaultRunner::End(ControlLine& control, Active& active, qint64 nowMs)
{
    const QString line = EndCommand(active.fault);
    if (!line.isEmpty()) {
        const QString answer = control.Send(line);
        if (!answer.startsWith(QLatin1String("OK")))
            m_failures << line + QStringLiteral(": ") + answer;
    }
    // Set even if the end line was refused, so it is not sent again on each tick. From here
    // returnMs holds the real end, from which the recovery time is measured.
    active.ended = true;
    active.returnMs = nowMs;
    m_log << QStringLiteral("%1,%2,ended,0").arg(nowMs).arg(active.fault.device);
}

void FaultRunner::CheckReturned(ControlLine& control, qint64 nowMs)
{
    QStringList lines;
    // These pointers into the active list hold only while nothing is added or erased, so finished
    // devices are gathered in done and removed after the loop. Entry i matches line i and its
    // answer.
    std::vector<Active*> asked;
    for (Active& active : m_active) {
        if (active.ended) {
            lines << QStringLiteral("stats ") + active.fault.device;
            asked.push_back(&active);
        }
    }
    if (lines.isEmpty())
        return;
    const QStringList answers = control.Send(lines);
    std::vector<QString> done;
    for (size_t i = 0; i < asked.size(); ++i) {
        Active& active = *asked[i];
        const std::map<QString, qint64> stats = ParseStats(answers.value(static_cast<int>(i)));
        const auto frames = stats.find(QStringLiteral("frames"));
        const auto streams = stats.find(QStringLiteral("streams"));
        if (frames == stats.end() || streams == stats.end())
            continue;
        bool back = false;
        // The first usable answer only sets the baseline. If it reads 500 frames, the device is
        // back once the counter reaches 510 with a stream open.
        if (active.framesAtReturn < 0) {
            active.framesAtReturn = frames->second;
        } else if (streams->second > 0 && frames->second >= active.framesAtReturn + kMovingFrames) {
            m_recoveries.push_back({active.fault.device, active.fault.kind, (nowMs - active.returnMs) / 1000.0});
            m_log << QStringLiteral("%1,%2,back,%3").arg(nowMs).arg(active.fault.device).arg(m_recoveries.back().seconds);
            done.push_back(active.fault.device);
            back = true;
        }
        if (!back && nowMs - active.returnMs > kGiveUpMs) {
            m_failures << QStringLiteral("%1 sent no video %2 s after its %3")
                              .arg(active.fault.device)
                              .arg(kGiveUpMs / 1000)
                              .arg(QLatin1String(FaultName(active.fault.kind)));
            done.push_back(active.fault.device);
        }
    }
    for (const QString& device : done) {
        m_plan.Release(device);
        m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                      [&](const Active& a) { return a.fault.device == device; }),
                       m_active.end());
    }
}

QStringList AlarmFlood::Due(qint64 elapsedMs)
{
    QStringList lines;
    // Worked out from the total time, so uneven calls do not shift the rate: at 100 per second,
    // 250 ms makes 25 due, and with 20 already handed out this call returns 5.
    const qint64 due = elapsedMs * m_perSecond / 1000;
    for (; m_sent < due && !m_devices.isEmpty(); ++m_sent) {
        // Each device in turn; every second visit clears what the one before raised.
        const qint64 round = m_sent / m_devices.size();
        // With three devices, alarms 0 to 2 switch each one on and 3 to 5 switch them off again.
        const QString& device = m_devices[static_cast<int>(m_sent % m_devices.size())];
        lines << QStringLiteral("alarm %1 motion 1 %2").arg(device, round % 2 == 0 ? QStringLiteral("on") : QStringLiteral("off"));
    }
    return lines;
}

}  // namespace soak
