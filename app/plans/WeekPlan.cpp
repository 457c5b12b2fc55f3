/*
 * Converts the week plan between its forms: hours and minutes in memory, seconds of the day in the
 * store, and pixels in the grid. The comparisons and the store work on seconds from 0 to 86400,
 * where the end may be 24:00:00. A section whose begin is not before its end counts as unused,
 * which is why a zeroed plan is an empty one.
 */
#include "app/plans/WeekPlan.h"

#include "app/store/XmlBackupPeriodTimeManager.h"

#include <algorithm>
#include <cstring>

namespace plans {

void ClearWeekPlan(WEEK_PLAN* plan)
{
    // Zeroing bytes is valid because the plan holds plain numbers only; a member with a
    // constructor would rule this out.
    std::memset(plan, 0, sizeof *plan);
}

int BeginSecondOf(const TIME_SECTION& section)
{
    // For example 08:30:15 gives 28800 + 1800 + 15 = 30615; SetBegin turns it back into the same
    // three numbers.
    return section.BeginHour * 3600 + section.BeginMinute * 60 + section.BeginSecond;
}

int EndSecondOf(const TIME_SECTION& section)
{
    return section.EndHour * 3600 + section.EndMinute * 60 + section.EndSecond;
}

bool IsSectionInUse(const TIME_SECTION& section)
{
    return BeginSecondOf(section) < EndSecondOf(section);
}

void SetBegin(TIME_SECTION* section, int secondOfDay)
{
    section->BeginHour = secondOfDay / 3600;
    section->BeginMinute = secondOfDay % 3600 / 60;
    section->BeginSecond = secondOfDay % 60;
}

void SetEnd(TIME_SECTION* section, int secondOfDay)
{
    // A second of 86400 gives 24:00:00, a valid end in the plan but not a valid QTime.
    section->EndHour = secondOfDay / 3600;
    section->EndMinute = secondOfDay % 3600 / 60;
    section->EndSecond = secondOfDay % 60;
}

QRect SectionBar(const TIME_SECTION& section, int day)
{
    const int b = BeginSecondOf(section);
    const int e = EndSecondOf(section);
    if (b >= e)
        return QRect();
    // Multiplies before dividing: 06:00 is 21600 seconds, a quarter of the axis, whereas dividing
    // by the day first would give 0 in whole numbers.
    const int x = b * kAxisWidth / kSecondsPerDay + kAxisLeft;
    // A section shorter than a pixel still shows, one pixel wide.
    const int w = std::max(1, (e - b) * kAxisWidth / kSecondsPerDay);
    return QRect(x, kRowTop + kRowHeight * day, w, kRowHeight);
}

void ConvertEndTime(int& hour, int& minute, int& second)
{
    // Any second within 23:59 counts, so the 23:59:59 made by ShownSection returns to 24:00:00 and
    // the day does not lose its last second.
    if (hour == 23 && minute == 59) {
        hour = 24;
        minute = 0;
        second = 0;
    }
}

TIME_SECTION ShownSection(const TIME_SECTION& section)
{
    TIME_SECTION shown = section;
    if (shown.BeginHour == 24) {
        shown.BeginHour = 23;
        shown.BeginMinute = 59;
        shown.BeginSecond = 59;
    }
    if (shown.EndHour == 24) {
        shown.EndHour = 23;
        shown.EndMinute = 59;
        shown.EndSecond = 59;
    }
    return shown;
}

void LoadWeekPlan(CXmlBackupPeriodTimeManager& store, WEEK_PLAN* plan)
{
    ClearWeekPlan(plan);
    for (int day = 0; day < kDays; ++day) {
        // A day without a stored week stays empty, as the plan was cleared above.
        CXmlBackupWeek* week = store.FindWeek(day);
        if (week == nullptr)
            continue;
        int filled = 0;
        for (CXmlBackupPeriod* p = week->FirstPeriod(); p != nullptr && filled < kSectionsPerDay; p = week->NextPeriod()) {
            if (p->StartTime < 0 || p->EndTime > kSecondsPerDay || p->StartTime >= p->EndTime)
                continue;
            // The slot number advances for valid periods only, so a skipped one leaves no gap and
            // does not use up one of the six slots.
            TIME_SECTION& section = plan->Day[day][filled++];
            SetBegin(&section, p->StartTime);
            SetEnd(&section, p->EndTime);
        }
    }
}

void StoreWeekPlan(const WEEK_PLAN& plan, CXmlBackupPeriodTimeManager* store)
{
    store->ClearWeeks();
    for (int day = 0; day < kDays; ++day) {
        // A day with no section in use still gets its week, just without periods.
        CXmlBackupWeek* week = store->AddWeek(day);
        for (int s = 0; s < kSectionsPerDay; ++s) {
            const TIME_SECTION& section = plan.Day[day][s];
            // The period keeps its slot number s, so numbers can have gaps: with sections 0 and 3
            // in use, periods 0 and 3 are added.
            if (IsSectionInUse(section))
                week->AddPeriod(s, kBackupPeriodStatus, BeginSecondOf(section), EndSecondOf(section));
        }
    }
}

int PacketTimeIndex(int stored)
{
    const int index = stored / kPacketIndexDivisor;
    // The sign needs its own test, because division rounds towards zero: -5 / 16 is 0 and would
    // otherwise select the first item.
    return stored >= 0 && index < static_cast<int>(kPacketTimes.size()) ? index : -1;
}

int PacketTimeToSave(int index, int stored)
{
    // The -1 from PacketTimeIndex ends up here and hands back the stored value. With an item
    // selected its own packet time is returned, even if the stored value was another one sharing
    // that index, as 0 to 15 all do.
    if (index < 0 || index >= static_cast<int>(kPacketTimes.size()))
        return stored;
    return kPacketTimes[static_cast<size_t>(index)];
}

}  // namespace plans
