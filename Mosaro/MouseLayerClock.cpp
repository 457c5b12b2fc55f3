/*
 * Supplies one shared clock that reads the system time and runs timers on the owner object passed
 * in, keeping no state of its own.
 */
#include "Mosaro/MouseLayerClock.h"

#include <QDateTime>
#include <QObject>

namespace {

class CSystemMouseLayerClock : public IMouseLayerClock {
public:
    // This is wall time, so it can jump when the system clock is set.
    qint64 NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    int StartTimer(QObject* owner, int intervalMs) override { return owner->startTimer(intervalMs); }
    void StopTimer(QObject* owner, int id) override { owner->killTimer(id); }
};

}  // namespace

IMouseLayerClock& SystemMouseLayerClock()
{
    static CSystemMouseLayerClock clock;
    return clock;
}
