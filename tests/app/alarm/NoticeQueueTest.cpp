// The notice bar's rotation over a hand-made pool and clock.
#include "app/alarm/NoticeQueue.h"
#include "app/core/records/AppRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The queue reaches the pool and the clock through lambdas that capture this fixture, so a test
// can change either after Add and the next pass sees the change. Both are declared before the
// queue that uses them.
class NoticeQueueTest : public ::testing::Test {
public:
    // Creates the entry or resets three fields of an existing one; other fields keep what an
    // earlier call left. References into a std::map stay valid while other ids are inserted, so a
    // test may hold several at once.
    ALARM_NOTICE_ITEM& Notice(int id, int64_t time = 1000)
    {
        ALARM_NOTICE_ITEM& item = pool[id];
        item.nID = id;
        item.byAlarmType = 1;
        item.tTime = time;
        return item;
    }
    void Add(int id) { queue.Add(Notice(id), QString()); }
    std::string NextText()
    {
        const NOTICE_SLOT* slot = queue.Next();
        return slot == nullptr ? std::string("<none>") : std::string(slot->text);
    }

    std::map<int, ALARM_NOTICE_ITEM> pool;
    int64_t now = 1000;
    // The three callbacks are the lookup by id, the text builder and the clock in seconds. The
    // lookup returns false for an id that has left the pool, and the rotation takes that as a
    // reason to drop the notice.
    CAlarmNoticeQueue queue{[this](int id, ALARM_NOTICE_ITEM* out) {
                                auto found = pool.find(id);
                                if (found == pool.end())
                                    return false;
                                *out = found->second;
                                return true;
                            },
                            [](const ALARM_NOTICE_ITEM& item) { return QStringLiteral("A%1").arg(item.nID); },
                            [this] { return now; }};
};

TEST_F(NoticeQueueTest, EmptyQueueRollsNothing)
{
    // The slot count starts at one even with nothing to show, so it is not the number of waiting
    // notices.
    EXPECT_EQ(1, queue.SlotCount());
    EXPECT_EQ("<none>", NextText());
}

TEST_F(NoticeQueueTest, SixAlarmsBetweenTwoPassesKeepTheNewestFive)
{
    for (int id = 1; id <= 6; ++id)
        Add(id);
    // The sixth notice finds five slots taken and overwrites the oldest, A1. The passes then run
    // from the newest back to A2.
    EXPECT_EQ(5, queue.SlotCount());
    std::vector<std::string> shown;
    for (int n = 0; n < 5; ++n)
        shown.push_back(NextText());
    EXPECT_EQ((std::vector<std::string>{"A6", "A5", "A4", "A3", "A2"}), shown);
}

TEST_F(NoticeQueueTest, ANoticeDropsOutAfterOneLastShow)
{
    struct Row {
        const char* what;
        std::function<void(NoticeQueueTest&)> stale;
    };
    // Each row makes the same notice stale in a different way. For the first, 1121 - 1000 = 121
    // seconds, one past the limit.
    const Row rows[] = {
        {"older than 120 s", [](NoticeQueueTest& t) { t.now = 1121; }},
        {"handled", [](NoticeQueueTest& t) { t.pool[1].bHandled = 1; }},
        {"back in the pool", [](NoticeQueueTest& t) { t.pool.erase(1); }},
    };
    for (const Row& row : rows) {
        pool.clear();
        now = 1000;
        // A new queue for each row keeps slots and cursor of the previous row out of this one.
        queue = CAlarmNoticeQueue(
            [this](int id, ALARM_NOTICE_ITEM* out) {
                auto found = pool.find(id);
                if (found == pool.end())
                    return false;
                *out = found->second;
                return true;
            },
            [](const ALARM_NOTICE_ITEM& item) { return QStringLiteral("A%1").arg(item.nID); }, [this] { return now; });
        Add(1);
        now = 1120;  // exactly 120 s: still shown
        EXPECT_EQ("A1", NextText()) << row.what;
        EXPECT_EQ("A1", NextText()) << row.what;
        row.stale(*this);
        // The stale notice is returned once more and only the call after that finds nothing. The
        // text is still A1 when the pool entry is gone, so it comes from the slot and not from a
        // new lookup.
        EXPECT_EQ("A1", NextText()) << row.what;
        EXPECT_EQ("<none>", NextText()) << row.what;
    }
}

TEST_F(NoticeQueueTest, OperatorEventsKeepTheirTextOthersAreBuilt)
{
    ALARM_NOTICE_ITEM& event = Notice(1);
    event.byAlarmType = 10;
    queue.Add(event, QStringLiteral("Login System"));
    ALARM_NOTICE_ITEM& other = Notice(2);
    other.byAlarmType = 3;
    // Type 3 is not an operator event, so the text passed here loses to the built A2. It was added
    // last and is therefore shown first.
    queue.Add(other, QStringLiteral("ignored"));
    EXPECT_EQ("A2", NextText());
    EXPECT_EQ("Login System", NextText());
}

TEST_F(NoticeQueueTest, LongTextsAreCutAtACharacterBoundary)
{
    ALARM_NOTICE_ITEM& event = Notice(1);
    event.byAlarmType = 10;
    // 300 characters make 600 bytes in UTF-8. The 254 bytes kept are 127 whole characters; a 255th
    // byte would be half of the next one.
    queue.Add(event, QString(300, QChar(0x00e9)));  // two bytes each
    const std::string text = NextText();
    EXPECT_EQ(254u, text.size());
}

// Two queues over the same pool: one takes notices one by one, the other the same notices in a
// batch. A script entry is a notice of that id (negative: an operator event of that id), or 0 for
// a pass of the rotation; notices of ids from 100 on are handled.
class NoticeBatchQueueTest : public NoticeQueueTest {
public:
    // The counter goes up with every text the queue builds, including those overwritten before
    // they are shown. It is held by pointer and must outlive the queue.
    CAlarmNoticeQueue MakeQueue(int* built)
    {
        return CAlarmNoticeQueue(
            [this](int id, ALARM_NOTICE_ITEM* out) {
                auto found = pool.find(id);
                if (found == pool.end())
                    return false;
                *out = found->second;
                return true;
            },
            [built](const ALARM_NOTICE_ITEM& item) {
                ++*built;
                return QStringLiteral("A%1").arg(item.nID);
            },
            [this] { return now; });
    }
    // Entry -3 gives id 3 with the text E3, and 101 gives a handled notice of id 101. The handled
    // flag is written both ways because Notice() leaves it alone. Repeating an entry for the
    // second queue writes the same values to the shared pool.
    NOTICE_ARRIVAL Arrival(int entry)
    {
        ALARM_NOTICE_ITEM& item = Notice(std::abs(entry));
        item.bHandled = std::abs(entry) >= 100 ? 1 : 0;
        if (entry < 0)
            item.byAlarmType = alarms::kLoggedOperation;
        return {item, entry < 0 ? QStringLiteral("E%1").arg(-entry) : QString()};
    }
    void Play(CAlarmNoticeQueue& target, const std::vector<int>& script)
    {
        for (int entry : script) {
            if (entry == 0) {
                target.Next();
            } else {
                const NOTICE_ARRIVAL arrival = Arrival(entry);
                target.Add(arrival.item, arrival.text);
            }
        }
    }
};

TEST_F(NoticeBatchQueueTest, ABatchLeavesTheQueueAsTheSameNoticesOneByOne)
{
    struct Row {
        const char* what;
        std::vector<int> before;  // played on both queues
        std::vector<int> batch;
        int built;  // texts the batch builds
    };
    // The built counts show that a batch makes texts only for notices that survive it. Of seven
    // alarms, five fit the slots, so five texts are built. In the mixed row the last five entries
    // are -3, 4, -5, 6 and 7, and only the three alarms among them need the builder.
    const Row rows[] = {
        {"three into a fresh queue", {}, {1, 2, 3}, 3},
        {"seven: the first two are overwritten unseen", {}, {1, 2, 3, 4, 5, 6, 7}, 5},
        {"alarms and operator events mixed", {1, 0}, {2, -3, 4, -5, 6, 7}, 3},
        {"twelve after some passes", {1, 2, 0, 0, 0}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 5},
        {"a stale slot under the cursor is reused first",
         {101, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {6, 7},
         2},
        {"an empty batch", {1, 2}, {}, 0},
    };
    for (const Row& row : rows) {
        pool.clear();
        now = 1000;
        int builtSingly = 0;
        int builtBatched = 0;
        CAlarmNoticeQueue singly = MakeQueue(&builtSingly);
        CAlarmNoticeQueue batched = MakeQueue(&builtBatched);
        Play(singly, row.before);
        Play(batched, row.before);
        // Playing the first script built texts too; the reset leaves only those of the batch.
        builtBatched = 0;
        std::vector<NOTICE_ARRIVAL> arrivals;
        for (int entry : row.batch)
            arrivals.push_back(Arrival(entry));
        Play(singly, row.batch);
        batched.Add(arrivals);

        EXPECT_EQ(row.built, builtBatched) << row.what;
        // Fatal on a mismatch, because the loop below indexes both queues with the count of one.
        ASSERT_EQ(singly.SlotCount(), batched.SlotCount()) << row.what;
        EXPECT_EQ(singly.Cursor(), batched.Cursor()) << row.what;
        // Slots are compared in place, with the cursor checked above, because equal texts in a
        // different order would rotate differently.
        for (int n = 0; n < singly.SlotCount(); ++n) {
            EXPECT_STREQ(singly.Slot(n).text, batched.Slot(n).text) << row.what << ", slot " << n;
            EXPECT_EQ(singly.Slot(n).itemId, batched.Slot(n).itemId) << row.what << ", slot " << n;
            EXPECT_EQ(singly.Slot(n).active, batched.Slot(n).active) << row.what << ", slot " << n;
        }
    }
}

}  // namespace
