#pragma once
// A hand-moved clock for the mouse layer: timers are recorded, and a test fires their ticks.
#include "Mosaro/MouseLayerClock.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimerEvent>

namespace mosarotest {

class FakeMouseClock : public IMouseLayerClock {
public:
    qint64 NowMs() const override { return now; }
    int StartTimer(QObject*, int intervalMs) override
    {
        timers.insert(++lastId, intervalMs);
        return lastId;
    }
    void StopTimer(QObject*, int id) override { timers.remove(id); }

    // Sends one tick of every running timer with the given interval to `owner`.
    void Tick(QObject* owner, int intervalMs)
    {
        for (int id : timers.keys(intervalMs)) {
            QTimerEvent event(id);
            QCoreApplication::sendEvent(owner, &event);
        }
    }

    qint64 now = 1000000;
    QMap<int, int> timers;  // id -> interval
    int lastId = 0;
};

}  // namespace mosarotest
