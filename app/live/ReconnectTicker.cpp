/*
 * Sorts the waiting windows of one tick into those to open and those to show a message in, and
 * leaves acting on the two lists to the caller.
 */
#include "app/live/ReconnectTicker.h"

namespace live {

void CReconnectTicker::StartTimer()
{
    if (!m_timer.IsActive())
        m_timer.Start(kReconnectIntervalMs);
}

RECONNECT_TICK CReconnectTicker::Tick(const std::function<RECONNECT_WINDOW(int window)>& window)
{
    RECONNECT_TICK tick;
    for (int n = 0; n < kReconnectWindows; ++n) {
        const RECONNECT_WINDOW w = window(n);
        if (!w.pending)
            continue;
        tick.anyPending = true;
        if (w.deviceOnline) {
            if (!w.channelOpened && w.lastOpenAnswered)
                tick.open.push_back(n);
            // Back online, the window loses its count, so a later drop waits the full ten ticks
            // for its message.
            m_ticks[n] = 0;
            continue;
        }
        // The tenth offline tick brings the count from 9 to 10, reports the window and starts
        // again from 0.
        if (++m_ticks[n] >= kReconnectMessageTicks) {
            m_ticks[n] = 0;
            tick.message.push_back(n);
        }
    }
    if (!tick.anyPending)
        m_timer.Stop();
    return tick;
}

}  // namespace live
