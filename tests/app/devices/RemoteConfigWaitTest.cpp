// The remote-configuration host's waits: a foreign reply changes nothing, an early reply is
// kept, and nested calls each end on their own reply.
#include "app/devices/RemoteConfigWait.h"

#include <gtest/gtest.h>

namespace {

using devices::CRemoteConfigWaits;

// A wait that runs `between` once (standing for the event loop's work) and then expects done.
auto WaitRunning(std::function<void()> between)
{
    return [between](const std::function<bool()>& done) {
        between();
        EXPECT_TRUE(done());
    };
}

TEST(RemoteConfigWaitTest, ForeignRepliesAreIgnored)
{
    CRemoteConfigWaits waits;
    EXPECT_FALSE(waits.Answer(7, 0));
    const int result = waits.Call([] { return 5; }, WaitRunning([&] {
                                      EXPECT_FALSE(waits.Answer(6, 0));
                                      EXPECT_EQ(std::vector<int>{5}, waits.Pending());
                                      EXPECT_TRUE(waits.Answer(5, -1));
                                  }));
    EXPECT_EQ(-1, result);
    EXPECT_TRUE(waits.Pending().empty());
    // A late second reply to the same request finds nobody.
    EXPECT_FALSE(waits.Answer(5, 0));
}

TEST(RemoteConfigWaitTest, AReplyBeforeTheNumberIsKnownIsKept)
{
    CRemoteConfigWaits waits;
    bool waited = false;
    const int result = waits.Call(
        [&] {
            EXPECT_TRUE(waits.Answer(9, 0));
            return 9;
        },
        [&](const std::function<bool()>& done) {
            waited = true;
            EXPECT_TRUE(done());
        });
    EXPECT_TRUE(waited);
    EXPECT_EQ(0, result);
}

TEST(RemoteConfigWaitTest, NestedCallsEndOnTheirOwnReplies)
{
    CRemoteConfigWaits waits;
    int inner = 1;
    const int outer = waits.Call([] { return 1; }, [&](const std::function<bool()>& outerDone) {
        // While the outer call is held, the library makes another call.
        inner = waits.Call([] { return 2; }, [&](const std::function<bool()>& innerDone) {
            EXPECT_EQ((std::vector<int>{1, 2}), waits.Pending());
            // The outer reply comes first; it must not end the inner wait.
            EXPECT_TRUE(waits.Answer(1, -1));
            EXPECT_FALSE(innerDone());
            EXPECT_TRUE(waits.Answer(2, 0));
            EXPECT_TRUE(innerDone());
        });
        EXPECT_TRUE(outerDone());
    });
    EXPECT_EQ(0, inner);
    EXPECT_EQ(-1, outer);
}

}  // namespace
