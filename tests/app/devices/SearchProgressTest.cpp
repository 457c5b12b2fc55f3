// The search bookkeeping: which notifications add rows, when the controls come back, and the
// limit on a search that hears nothing.
#include "app/devices/SearchProgress.h"

#include "app/devices/DevicesConstants.h"

#include <gtest/gtest.h>

namespace {

using devices::CSearchProgress;

// One notification and what the search must answer to it; protocol -1 marks the row that announces
// the total instead of a completion.
struct Note {
    int result;
    int total;
    int protocol;
    bool rows;
    bool back;
};

TEST(SearchProgressTest, CountsCompletionsAndAppendsOnlySuccesses)
{
    // The first row announces 3 completions. The failed one, result -1, adds no row but still
    // counts, so the last row is the third completion and gives the controls back.
    const Note notes[] = {
        {0, 3, -1, false, false}, {0, 0, 9, true, false}, {-1, 0, 3, false, false}, {0, 0, 10, true, true}};
    CSearchProgress search;
    search.Start(0);
    for (const Note& note : notes) {
        const CSearchProgress::STEP step = search.OnResult(note.result, note.total, note.protocol, 5);
        EXPECT_EQ(note.rows, step.appendRows) << note.protocol;
        EXPECT_EQ(note.back, step.controlsBack) << note.protocol;
    }
    EXPECT_FALSE(search.Running());
    EXPECT_EQ(3, search.Done());
}

TEST(SearchProgressTest, NoAdapterEndsAtOnce)
{
    CSearchProgress search;
    search.Start(0);
    // An announced total of 0 leaves nothing to wait for.
    EXPECT_TRUE(search.OnResult(0, 0, -1, 1).controlsBack);
    EXPECT_FALSE(search.Running());
}

TEST(SearchProgressTest, SilenceForTheLimitEndsTheSearchOnce)
{
    CSearchProgress search;
    search.Start(1000);
    search.OnResult(0, 2, -1, 2000);
    // The announcement at 2000 restarts the clock set at 1000, so this is 1 ms short of the limit.
    EXPECT_FALSE(search.Expire(2000 + devices::kSearchIdleLimitMs - 1));
    // Each completion starts the wait anew.
    search.OnResult(0, 0, 9, 2000 + devices::kSearchIdleLimitMs - 1);
    // Only 1 ms after the completion; the new limit ends at 2000 + 2 * limit - 1.
    EXPECT_FALSE(search.Expire(2000 + devices::kSearchIdleLimitMs));
    EXPECT_TRUE(search.Expire(2000 + 2 * devices::kSearchIdleLimitMs));
    EXPECT_FALSE(search.Running());
    EXPECT_FALSE(search.Expire(2000 + 3 * devices::kSearchIdleLimitMs));
    // One of the two completions never came; expiry counts it as done.
    EXPECT_EQ(search.Total(), search.Done());
}

TEST(SearchProgressTest, AnIdlePageNeverExpires)
{
    CSearchProgress search;
    EXPECT_FALSE(search.Expire(1000000));
}

}  // namespace
