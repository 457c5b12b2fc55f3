#pragma once
// The clock and timers of a cell's mouse layer, apart so that tests move time by hand.
#include <QtGlobal>

class QObject;

class IMouseLayerClock {
public:
    virtual ~IMouseLayerClock() = default;
    // Milliseconds since the epoch.
    virtual qint64 NowMs() const = 0;
    // Starts a repeating timer whose ticks reach owner's timerEvent; returns its id (0: none).
    virtual int StartTimer(QObject* owner, int intervalMs) = 0;
    virtual void StopTimer(QObject* owner, int id) = 0;
};

// The wall clock and the owner's own Qt timers.
IMouseLayerClock& SystemMouseLayerClock();
