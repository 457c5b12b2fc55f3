/*
 * Draws random faults for idle devices and spells the control lines that start and end them. Next
 * marks its device busy, and the device stays out of the draw until Release, so it has at most one
 * fault at a time. The same seed, devices and order of calls repeat the draws on the same standard
 * library.
 */
#include "tests/soak/FaultPlan.h"

#include <vector>

namespace soak {

namespace {

constexpr FaultKind kKinds[] = {FaultKind::Drop,    FaultKind::Reboot, FaultKind::Stall,
                                FaultKind::Corrupt, FaultKind::Freeze, FaultKind::Refuse};

}  // namespace

const char* FaultName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Drop: return "drop";
    case FaultKind::Reboot: return "reboot";
    case FaultKind::Stall: return "stall";
    case FaultKind::Corrupt: return "corrupt";
    case FaultKind::Freeze: return "freeze";
    case FaultKind::Refuse: return "refuse";
    }
    return "";
}

QString StartCommand(const Fault& fault)
{
    const QString head = QLatin1String(FaultName(fault.kind)) + QLatin1Char(' ') + fault.device;
    // Only a reboot carries its length, as in "reboot cam1 7"; a fault switched "on" lasts until
    // the caller sends its end line.
    switch (fault.kind) {
    case FaultKind::Drop: return head;
    case FaultKind::Reboot: return head + QLatin1Char(' ') + QString::number(fault.seconds);
    default: return head + QStringLiteral(" on");
    }
}

QString EndCommand(const Fault& fault)
{
    if (fault.kind == FaultKind::Drop || fault.kind == FaultKind::Reboot)
        return QString();
    return QLatin1String(FaultName(fault.kind)) + QLatin1Char(' ') + fault.device + QStringLiteral(" off");
}

bool FaultPlan::Next(Fault* fault)
{
    std::vector<QString> idle;
    for (const QString& device : m_devices)
        if (!Busy(device))
            idle.push_back(device);
    // Must come before the draw: with no idle device, size() - 1 would wrap around.
    if (idle.empty())
        return false;
    fault->device = idle[std::uniform_int_distribution<size_t>(0, idle.size() - 1)(m_random)];
    fault->kind = kKinds[std::uniform_int_distribution<size_t>(0, std::size(kKinds) - 1)(m_random)];
    // Both bounds can be drawn; a drop has no length and takes no draw.
    fault->seconds = fault->kind == FaultKind::Drop
                         ? 0
                         : std::uniform_int_distribution<int>(kFaultMinSeconds, kFaultMaxSeconds)(m_random);
    m_busy.insert(fault->device);
    return true;
}

}  // namespace soak
