#pragma once
// The once-a-second reconnect walk over the live windows whose device dropped: a window whose
// device is back and whose channel is free gets one open request, and none while that request is
// unanswered; a window still waiting shows a message every tenth tick; a tick with no window
// waiting stops the timer. The timer is injected so that tests tick by hand.
#include <array>
#include <functional>
#include <vector>

namespace live {

inline constexpr int kReconnectIntervalMs = 1000;
inline constexpr int kReconnectMessageTicks = 10;
inline constexpr int kReconnectWindows = 64;

// What the walk needs of one window.
struct RECONNECT_WINDOW {
    bool pending = false;        // the record exists and waits for its device
    bool deviceOnline = false;
    bool channelOpened = false;
    bool lastOpenAnswered = true;
};

struct RECONNECT_TICK {
    std::vector<int> open;     // windows to send an open request for
    std::vector<int> message;  // windows to show the waiting message in
    bool anyPending = false;
};

class IReconnectTimer {
public:
    virtual ~IReconnectTimer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class CReconnectTicker {
public:
    explicit CReconnectTicker(IReconnectTimer& timer) : m_timer(timer) {}

    // A window's device dropped: ticking starts unless it runs.
    void StartTimer();
    // One tick over the windows; stops the timer when none waits.
    RECONNECT_TICK Tick(const std::function<RECONNECT_WINDOW(int window)>& window);

private:
    IReconnectTimer& m_timer;
    std::array<int, kReconnectWindows> m_ticks{};
};

}  // namespace live
