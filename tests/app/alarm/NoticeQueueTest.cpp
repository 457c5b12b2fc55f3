// The notice bar's rotation over a hand-made pool and clock.
#include "app/alarm/NoticeQueue.h"
#include "app/core/AppRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class NoticeQueueTest : public ::testing::Test {
public:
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
    EXPECT_EQ(1, queue.SlotCount());
    EXPECT_EQ("<none>", NextText());
}

TEST_F(NoticeQueueTest, SixAlarmsBetweenTwoPassesKeepTheNewestFive)
{
    for (int id = 1; id <= 6; ++id)
        Add(id);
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
    const Row rows[] = {
        {"older than 120 s", [](NoticeQueueTest& t) { t.now = 1121; }},
        {"handled", [](NoticeQueueTest& t) { t.pool[1].bHandled = 1; }},
        {"back in the pool", [](NoticeQueueTest& t) { t.pool.erase(1); }},
    };
    for (const Row& row : rows) {
        pool.clear();
        now = 1000;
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
    queue.Add(other, QStringLiteral("ignored"));
    EXPECT_EQ("A2", NextText());
    EXPECT_EQ("Login System", NextText());
}

TEST_F(NoticeQueueTest, LongTextsAreCutAtACharacterBoundary)
{
    ALARM_NOTICE_ITEM& event = Notice(1);
    event.byAlarmType = 10;
    queue.Add(event, QString(300, QChar(0x00e9)));  // two bytes each
    const std::string text = NextText();
    EXPECT_EQ(254u, text.size());
}

}  // namespace
