/*
 * Checks the recordings a simulated device claims to have, which are computed from a RecordConfig
 * and a given "now". Local turns wall-clock times into epoch seconds and TwoDays supplies a shared
 * configuration, so the expected lists can be worked out by hand. Listing, searching and lookup by
 * name must agree on which records exist.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "sim/devsim/record/RecordSchedule.h"

namespace devsim {
namespace {

int64_t Local(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // With -1 mktime works out daylight saving itself; a fixed 0 would shift summer times by an
  // hour.
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

// The window 08:00 to 10:00 in 30-minute files gives four files a day, every second one an alarm
// file, and the two days include today.
RecordConfig TwoDays() {
  RecordConfig rc;
  rc.days = 2;
  rc.fromMinute = 8 * 60;
  rc.toMinute = 10 * 60;
  rc.fileMinutes = 30;
  rc.alarmEvery = 2;
  rc.picturesPerDay = 2;
  return rc;
}

// Yesterday's window is complete; today only what has ended by "now" (09:10) is listed.
TEST(RecordSchedule, ListsFinishedFilesAndPicturesOfThePastDays) {
  const int64_t now = Local(2026, 3, 10, 9, 10);
  const std::vector<ScheduledRecord> all = ChannelSchedule(TwoDays(), 1, now);
  std::vector<ScheduledRecord> files, pictures;
  for (const auto& r : all) (r.picture ? pictures : files).push_back(r);
  // Yesterday gives four files. Today adds 08:00 and 08:30; the file from 09:00 ends at 09:30,
  // after now.
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[0].start, Local(2026, 3, 9, 8, 0));
  EXPECT_EQ(files[3].end, Local(2026, 3, 9, 10, 0));
  EXPECT_EQ(files[5].start, Local(2026, 3, 10, 8, 30));
  // Channel index 1 is written as ch02, since names count from one.
  EXPECT_EQ(files[0].name, "ch02_20260309_080000.h264");
  EXPECT_EQ(files[0].type, simproto::RecordType::kRegular);
  EXPECT_EQ(files[1].type, simproto::RecordType::kAlarm);
  // Two pictures a day fall at 08:30 and 09:30, the middle of each half of the window. Today's
  // second is still to come, which leaves three.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0].start, Local(2026, 3, 9, 8, 30));
  EXPECT_EQ(pictures[1].start, Local(2026, 3, 9, 9, 30));
  EXPECT_EQ(pictures[2].name, "ch02_20260310_083000.jpg");
}

TEST(RecordSchedule, SearchFiltersAndLimits) {
  const int64_t now = Local(2026, 3, 10, 9, 10);
  // A file counts when it merely overlaps the range: 08:45 to 09:05 touches the files from 08:30
  // and 09:00, hence 2. A maxCount of 0 returns nothing rather than lifting the limit.
  struct Row {
    int64_t start, end;
    int type;
    bool pictures;
    int maxCount;
    size_t expected;
  } rows[] = {
      {0, now, simproto::kRecordTypeAny, false, 100, 6},
      {0, now, simproto::kRecordTypeAny, false, 4, 4},
      {0, now, static_cast<int>(simproto::RecordType::kAlarm), false, 100, 3},
      {0, now, simproto::kRecordTypeAny, true, 100, 3},
      {Local(2026, 3, 9, 8, 45), Local(2026, 3, 9, 9, 5), simproto::kRecordTypeAny, false, 100, 2},
      {Local(2026, 3, 8, 0, 0), Local(2026, 3, 8, 23, 0), simproto::kRecordTypeAny, false, 100, 0},
      {0, now, simproto::kRecordTypeAny, false, 0, 0},
  };
  for (const Row& row : rows) {
    simproto::RecordQuery q;
    q.channel = 0;
    q.start = row.start;
    q.end = row.end;
    q.type = row.type;
    q.pictures = row.pictures;
    q.maxCount = row.maxCount;
    EXPECT_EQ(SearchSchedule(TwoDays(), q, now).size(), row.expected) << row.start << ".." << row.end;
  }
}

TEST(RecordSchedule, FindsRecordsByName) {
  const int64_t now = Local(2026, 3, 10, 9, 10);
  ScheduledRecord r;
  ASSERT_TRUE(FindRecord(TwoDays(), 4, "ch03_20260309_093000.h264", now, &r));
  EXPECT_EQ(r.channel, 2);
  EXPECT_EQ(r.start, Local(2026, 3, 9, 9, 30));
  ASSERT_TRUE(FindRecord(TwoDays(), 4, "ch01_20260309_093000.jpg", now, &r));
  EXPECT_TRUE(r.picture);
  // With four channels ch05 and ch00 are out of range, the file from 09:00 today is unfinished,
  // and 08:15 is not on a 30-minute step.
  for (const char* name : {"ch05_20260309_093000.h264", "ch00_20260309_093000.h264", "ch01_20260310_090000.h264",
                           "ch01_20260309_081500.h264", "x", ""}) {
    EXPECT_FALSE(FindRecord(TwoDays(), 4, name, now, &r)) << name;
  }
  RecordConfig none;
  EXPECT_TRUE(ChannelSchedule(none, 0, now).empty());
}

}  // namespace
}  // namespace devsim
