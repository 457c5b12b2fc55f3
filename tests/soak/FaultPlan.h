#pragma once
// The faults a soak run puts on its devices through the simulator's control port: which device,
// which fault and for how long, drawn from a seeded generator so a run can be repeated.
#include <QString>
#include <QStringList>

#include <random>
#include <set>

namespace soak {

enum class FaultKind { Drop, Reboot, Stall, Corrupt, Freeze, Refuse };

// A fault lasts this many seconds at least and at most.
inline constexpr int kFaultMinSeconds = 2;
inline constexpr int kFaultMaxSeconds = 12;

struct Fault {
    QString device;
    FaultKind kind = FaultKind::Drop;
    int seconds = 0;
};

const char* FaultName(FaultKind kind);

// The control line that starts the fault.
QString StartCommand(const Fault& fault);
// The control line that ends it; empty for faults that end by themselves (a drop is over at once,
// a reboot ends after its seconds).
QString EndCommand(const Fault& fault);

class FaultPlan {
public:
    FaultPlan(const QStringList& devices, unsigned seed) : m_devices(devices), m_random(seed) {}

    // A fault on a device that has none running; false when every device is busy.
    bool Next(Fault* fault);
    // The device may get a fault again.
    void Release(const QString& device) { m_busy.erase(device); }
    bool Busy(const QString& device) const { return m_busy.count(device) != 0; }

private:
    QStringList m_devices;
    std::set<QString> m_busy;
    std::mt19937 m_random;
};

}  // namespace soak
