// The reconnect walk with a hand-ticked timer: opens once the device is back, none while the
// open is unanswered, the waiting message every tenth tick, and the timer stopped when idle.
#include "app/live/ReconnectTicker.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class FakeTimer : public live::IReconnectTimer {
public:
    void Start(int intervalMs) override
    {
        active = true;
        interval = intervalMs;
        ++starts;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }

    bool active = false;
    int interval = 0;
    int starts = 0;
};

TEST(ReconnectTicker, MessagesEveryTenthTickThenOneOpenOnceOnline)
{
    FakeTimer timer;
    live::CReconnectTicker ticker(timer);
    ticker.StartTimer();
    ticker.StartTimer();
    EXPECT_EQ(1, timer.starts);
    EXPECT_EQ(1000, timer.interval);

    std::map<int, live::RECONNECT_WINDOW> windows;
    windows[2].pending = true;
    auto view = [&windows](int n) { return windows.count(n) ? windows[n] : live::RECONNECT_WINDOW{}; };

    std::vector<int> messageTicks;
    for (int tick = 1; tick <= 20; ++tick) {
        const live::RECONNECT_TICK result = ticker.Tick(view);
        EXPECT_TRUE(result.open.empty()) << tick;
        if (!result.message.empty()) {
            EXPECT_EQ(std::vector<int>{2}, result.message);
            messageTicks.push_back(tick);
        }
    }
    EXPECT_EQ((std::vector<int>{10, 20}), messageTicks);

    // Online: one open; unanswered, no second one; opened, none either.
    windows[2].deviceOnline = true;
    EXPECT_EQ(std::vector<int>{2}, ticker.Tick(view).open);
    windows[2].lastOpenAnswered = false;
    EXPECT_TRUE(ticker.Tick(view).open.empty());
    windows[2].lastOpenAnswered = true;
    windows[2].channelOpened = true;
    EXPECT_TRUE(ticker.Tick(view).open.empty());
    EXPECT_TRUE(timer.active);

    // Offline again: the count starts from zero after the online ticks.
    windows[2].deviceOnline = false;
    for (int tick = 1; tick <= 9; ++tick)
        EXPECT_TRUE(ticker.Tick(view).message.empty()) << tick;
    EXPECT_EQ(std::vector<int>{2}, ticker.Tick(view).message);

    // The open result clears the flag: an idle tick stops the timer.
    windows[2].pending = false;
    EXPECT_FALSE(ticker.Tick(view).anyPending);
    EXPECT_FALSE(timer.active);
}

}  // namespace
