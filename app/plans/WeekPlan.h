#pragma once
// The recording week plan in memory (7 days x 6 time sections, day 0 Sunday) and the rules that
// turn it into bars, into the day dialog's times and into the backup program's periods.
#include "app/plans/PlanConstants.h"

#include <QRect>

#include <cstdint>

class CXmlBackupPeriodTimeManager;

struct TIME_SECTION {
    uint8_t Type;  // always 0 here; carried along by the day dialog
    int BeginHour;
    int BeginMinute;
    int BeginSecond;
    int EndHour;
    int EndMinute;
    int EndSecond;
};

struct WEEK_PLAN {
    TIME_SECTION Day[plans::kDays][plans::kSectionsPerDay];
};

namespace plans {

void ClearWeekPlan(WEEK_PLAN* plan);
int BeginSecondOf(const TIME_SECTION& section);
int EndSecondOf(const TIME_SECTION& section);
bool IsSectionInUse(const TIME_SECTION& section);
void SetBegin(TIME_SECTION* section, int secondOfDay);
void SetEnd(TIME_SECTION* section, int secondOfDay);

// The bar of one section in the grid; empty when the section is not in use, at least one pixel
// wide when it is.
QRect SectionBar(const TIME_SECTION& section, int day);

// An end edited to 23:59 means the end of the day.
void ConvertEndTime(int& hour, int& minute, int& second);
// The section as the day dialog shows it: a begin or end hour of 24 becomes 23:59:59.
TIME_SECTION ShownSection(const TIME_SECTION& section);

// Fills the plan from the stored weeks: periods with start == end, outside 0..86400 or with start
// after end are skipped; at most six per day.
void LoadWeekPlan(CXmlBackupPeriodTimeManager& store, WEEK_PLAN* plan);
// Replaces the stored weeks by seven weeks holding the sections in use, with status 2.
void StoreWeekPlan(const WEEK_PLAN& plan, CXmlBackupPeriodTimeManager* store);

// The packet-time item a stored value selects (value / 16); -1 when none does.
int PacketTimeIndex(int stored);
// The value to write back: the selected item's packet time, or the stored value when no item is
// selected (a value the page cannot show is kept rather than lost).
int PacketTimeToSave(int index, int stored);

}  // namespace plans
