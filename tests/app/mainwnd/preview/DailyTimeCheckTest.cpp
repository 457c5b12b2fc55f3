// The daily time check on an injected clock: which days and seconds fire, once per date, and only
// logged-in devices are asked.
#include "app/mainwnd/preview/DailyTimeCheck.h"

#include "app/core/DataCenter.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 2026-12-14 is a Monday.
const QDate kMonday(2026, 12, 14);
const QTime kTwo(2, 0, 0);

// Bit 0 of the day bits switches the check on and bits 1 to 7 stand for Monday to Sunday. So 3 is
// "on, Monday", while 254 selects every day but leaves bit 0 clear. The time window is half open:
// for 02:00:00, second 4 is still due and second 5 is not.
TEST(DailyTimeCheckTest, DueOnSelectedDaysWithinFiveSecondsAfterTheTime)
{
    struct Row {
        int bits;
        QDate day;
        QTime time;
        bool due;
    };
    const Row rows[] = {
        {3, kMonday, QTime(2, 0, 0), true},
        {3, kMonday, QTime(2, 0, 4), true},
        {3, kMonday, QTime(2, 0, 5), false},
        {3, kMonday, QTime(1, 59, 59), false},
        {3, kMonday.addDays(1), QTime(2, 0, 0), false},  // Tuesday not selected
        {254, kMonday, QTime(2, 0, 0), false},            // every day, but switched off
        {1 | (1 << 7), kMonday.addDays(6), QTime(2, 0, 1), true},  // Sunday
        {0xff, kMonday.addDays(3), QTime(2, 0, 2), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(preview::TimeCheckDue(row.bits, kTwo, QDateTime(row.day, row.time)), row.due)
            << row.bits << " " << row.day.toString().toStdString() << " " << row.time.toString().toStdString();
    // A null QTime is never due, even on a selected day.
    EXPECT_FALSE(preview::TimeCheckDue(3, QTime(), QDateTime(kMonday, kTwo)));
}

// The check reads `now` through its clock callback on each tick, so a test moves time by assigning
// to it. Both callbacks capture the fixture, and `now` and `posted` are declared before `check` so
// that they outlive it.
class DailyTimeCheckTicks : public ::testing::Test {
protected:
    CDataCenter& center = *CDataCenter::GetInstance();
    coretest::LoadedDataCenter loaded{center};
    QDateTime now{kMonday, kTwo};
    std::vector<COMMAND_MSG> posted;
    preview::CDailyTimeCheck check{[this] { return now; }, [this](COMMAND_MSG* msg) {
                                       posted.push_back(*msg);
                                       return 0;
                                   }};

    void SetUp() override
    {
        // A login handle marks a device as logged in; devices 1 and 3 are the two that the ticks
        // below expect to be asked.
        center.EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 7; });
        center.EditDevice(3, [](DEVICE_INFO& d) { d.LoginHandle = 2; });
    }
};

TEST_F(DailyTimeCheckTicks, AsksEachLoggedInDeviceOncePerDate)
{
    // Tick returns how many devices it asked.
    EXPECT_EQ(check.Tick(3, kTwo, center), 2);
    ASSERT_EQ(posted.size(), 2u);
    for (const COMMAND_MSG& msg : posted) {
        EXPECT_EQ(msg.Code, 276);
        EXPECT_EQ(msg.Kind, 2);
        EXPECT_EQ(msg.Channel, 0);
    }
    EXPECT_EQ(posted[0].DeviceID, 1);
    EXPECT_EQ(posted[1].DeviceID, 3);

    // A second tick in the same second, and one a little later, ask no more.
    EXPECT_EQ(check.Tick(3, kTwo, center), 0);
    // 02:00:02 is still inside the five seconds, so the 0 comes from the remembered date and not
    // from the time window.
    now = now.addSecs(2);
    EXPECT_EQ(check.Tick(3, kTwo, center), 0);
    EXPECT_EQ(posted.size(), 2u);

    // Next Monday again.
    now = QDateTime(kMonday.addDays(7), kTwo);
    // What is remembered is the date, not the weekday, so the same weekday a week later fires
    // again.
    EXPECT_EQ(check.Tick(3, kTwo, center), 2);
}

TEST_F(DailyTimeCheckTicks, ALateFirstTickStillAsks)
{
    // A timer need not hit the exact second. The first tick inside the window asks, and the next
    // one finds the date already used.
    now = QDateTime(kMonday, QTime(2, 0, 2));
    EXPECT_EQ(check.Tick(3, kTwo, center), 2);
    now = QDateTime(kMonday, QTime(2, 0, 3));
    EXPECT_EQ(check.Tick(3, kTwo, center), 0);
}

TEST_F(DailyTimeCheckTicks, NothingOnOtherDaysOrWhenSwitchedOff)
{
    now = QDateTime(kMonday.addDays(1), kTwo);
    EXPECT_EQ(check.Tick(3, kTwo, center), 0);
    now = QDateTime(kMonday, kTwo);
    // The day and time match here; only the cleared bit 0 stops the check.
    EXPECT_EQ(check.Tick(254, kTwo, center), 0);
    EXPECT_TRUE(posted.empty());
}

}  // namespace
