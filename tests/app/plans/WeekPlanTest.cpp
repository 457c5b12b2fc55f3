// The week plan's rules: bars on the grid, the day dialog's end-of-day forms, the periods the
// backup program reads, and the packet-time item.
#include "app/plans/WeekPlan.h"

#include "app/store/XmlBackupPeriodTimeManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// Takes begin and end as hour, minute, second and sets the leading member to 0. An end of 24:00:00
// is a valid way to say the end of the day.
TIME_SECTION Section(int bh, int bm, int bs, int eh, int em, int es)
{
    return TIME_SECTION{0, bh, bm, bs, eh, em, es};
}

// The axis starts at x 36 and spreads 86400 seconds over 539 pixels; each day is a 30-pixel row
// below y 27. Noon gives 43200 * 539 / 86400 = 269 after truncation, so x is 305. A pixel covers
// about 160.3 seconds, which makes 161 the first whole-second length to fill one.
TEST(WeekPlanTest, BarsFollowTheAxis)
{
    const struct {
        const char* name;
        TIME_SECTION section;
        int day;
        QRect bar;
    } rows[] = {
        {"whole day", Section(0, 0, 0, 24, 0, 0), 3, QRect(36, 27 + 90, 539, 30)},
        {"noon hour", Section(12, 0, 0, 13, 0, 0), 0, QRect(305, 27, 22, 30)},
        {"100 s", Section(0, 1, 0, 0, 2, 40), 0, QRect(36, 27, 1, 30)},
        {"161 s", Section(0, 0, 0, 0, 2, 41), 0, QRect(36, 27, 1, 30)},
        // Sections shorter than a pixel still show, one pixel wide.
        {"30 s in one minute", Section(10, 0, 0, 10, 0, 30), 0, QRect(36 + 36000 * 539 / 86400, 27, 1, 30)},
        {"30 s across a minute", Section(10, 0, 50, 10, 1, 20), 0, QRect(36 + 36050 * 539 / 86400, 27, 1, 30)},
        {"one second", Section(23, 59, 58, 23, 59, 59), 6, QRect(36 + 86398 * 539 / 86400, 27 + 180, 1, 30)},
    };
    for (auto row : rows) {
        EXPECT_EQ(plans::SectionBar(row.section, row.day), row.bar) << row.name;
    }

    // A section that ends before it begins gives a null rectangle, not a bar of one pixel or
    // negative width.
    EXPECT_TRUE(plans::SectionBar(Section(13, 0, 0, 12, 0, 0), 0).isNull());
}

// Any end within the last minute, 23:59:00 or 23:59:30, becomes 24:00:00, while 23:58:59 stays as
// it is. ShownSection goes the other way and turns hour 24 into 23:59:59.
TEST(WeekPlanTest, EndOfDayForms)
{
    const struct {
        int h, m, s, eh, em, es;
    } ends[] = {{23, 59, 0, 24, 0, 0}, {23, 59, 30, 24, 0, 0}, {23, 58, 59, 23, 58, 59}, {12, 0, 7, 12, 0, 7}};
    for (const auto& row : ends) {
        int h = row.h, m = row.m, s = row.s;
        plans::ConvertEndTime(h, m, s);
        // QTime has no hour 24, and invalid times compare equal whatever their minutes. Mapping 24
        // to 0 keeps the comparison meaningful; the hour itself is checked on the next line.
        EXPECT_EQ(QTime(h == 24 ? 0 : h, m, s), QTime(row.eh == 24 ? 0 : row.eh, row.em, row.es));
        EXPECT_EQ(h, row.eh);
    }
    const TIME_SECTION shown = plans::ShownSection(Section(24, 0, 0, 24, 0, 0));
    // Packs the time as hhmmss, so 23:59:59 reads 235959.
    EXPECT_EQ(shown.BeginHour * 10000 + shown.BeginMinute * 100 + shown.BeginSecond, 235959);
    EXPECT_EQ(shown.EndHour * 10000 + shown.EndMinute * 100 + shown.EndSecond, 235959);
}

class PeriodsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath(QStringLiteral("backupPeriod.xml")); }
    void Write(const char* text)
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a test loads it.
        std::ofstream(Path().toStdString()) << text;
    }
};

// The first four periods are skipped for being empty, starting below 0, ending past 86400 and
// running backwards. They use up no slot, so the fifth, 28800 to 86400, lands in slot 0. The
// period 9 to 10 takes slot 5, the last one.
TEST_F(PeriodsTest, LoadSkipsEmptyBadAndSurplusPeriods)
{
    Write(R"(<?xml version="1.0" ?>
<BackupManager><Weeks>
 <Week WeekNo="1">
  <Period Status="2" StartTime="100" EndTime="100" />
  <Period Status="2" StartTime="-5" EndTime="200" />
  <Period Status="2" StartTime="300" EndTime="90000" />
  <Period Status="2" StartTime="500" EndTime="400" />
  <Period Status="1" StartTime="28800" EndTime="86400" />
  <Period Status="2" StartTime="1" EndTime="2" /><Period Status="2" StartTime="3" EndTime="4" />
  <Period Status="2" StartTime="5" EndTime="6" /><Period Status="2" StartTime="7" EndTime="8" />
  <Period Status="2" StartTime="9" EndTime="10" /><Period Status="2" StartTime="11" EndTime="12" />
 </Week>
</Weeks></BackupManager>)");
    CXmlBackupPeriodTimeManager store;
    ASSERT_EQ(store.LoadFile(Path().toUtf8().constData()), 0);
    WEEK_PLAN plan;
    // The plan is passed without being cleared first, so emptying the days the file does not
    // mention is up to LoadWeekPlan.
    plans::LoadWeekPlan(store, &plan);
    EXPECT_EQ(plans::BeginSecondOf(plan.Day[1][0]), 28800);
    EXPECT_EQ(plans::EndSecondOf(plan.Day[1][0]), 86400);
    EXPECT_EQ(plan.Day[1][0].EndHour, 24);
    EXPECT_EQ(plans::BeginSecondOf(plan.Day[1][5]), 9);  // the seventh good period is dropped
    for (int day : {0, 2, 3, 4, 5, 6})
        EXPECT_FALSE(plans::IsSectionInUse(plan.Day[day][0])) << day;
}

// Storing replaces what the manager held: day 5 starts with a period and must end with none. Every
// day gets a week element, even without sections.
TEST_F(PeriodsTest, StoreWritesSevenWeeksOfSectionsInUse)
{
    WEEK_PLAN plan;
    plans::ClearWeekPlan(&plan);
    plan.Day[1][2] = Section(8, 0, 0, 24, 0, 0);
    plan.Day[1][3] = Section(9, 0, 0, 9, 0, 0);  // empty: not written
    CXmlBackupPeriodTimeManager store;
    store.AddWeek(5)->AddPeriod(0, 2, 1, 2);
    plans::StoreWeekPlan(plan, &store);
    for (int day = 0; day < 7; ++day) {
        CXmlBackupWeek* week = store.FindWeek(day);
        ASSERT_NE(week, nullptr) << day;
        CXmlBackupPeriod* period = week->FirstPeriod();
        if (day != 1) {
            EXPECT_EQ(period, nullptr) << day;
            continue;
        }
        ASSERT_NE(period, nullptr);
        // The index is the section's slot in the day, not a running number, so slot 2 stays 2
        // although it is the only period written.
        EXPECT_EQ(period->index, 2);
        EXPECT_EQ(period->Status, 2);
        EXPECT_EQ(period->StartTime, 28800);
        EXPECT_EQ(period->EndTime, 86400);
        EXPECT_EQ(week->NextPeriod(), nullptr);
    }
}

// A value between two items takes the next higher one: 20 selects index 1 and is saved as 30.
// Values above 60 or below 0 select nothing (-1), and the stored value is then written back
// unchanged.
TEST(WeekPlanTest, PacketTimeItemAndWhatIsWrittenBack)
{
    const struct {
        int stored, index, saved;
    } rows[] = {{15, 0, 15}, {30, 1, 30}, {45, 2, 45}, {60, 3, 60}, {20, 1, 30}, {100, -1, 100}, {-3, -1, -3}};
    for (const auto& row : rows) {
        EXPECT_EQ(plans::PacketTimeIndex(row.stored), row.index) << row.stored;
        EXPECT_EQ(plans::PacketTimeToSave(plans::PacketTimeIndex(row.stored), row.stored), row.saved) << row.stored;
    }
}

}  // namespace
