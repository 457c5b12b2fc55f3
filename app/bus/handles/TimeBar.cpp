#include "app/bus/handles/TimeBar.h"

#include "app/core/CoreConstants.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/core/util/RecordTypeColors.h"

#include <QColor>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <cwchar>

namespace {

struct LocalDay {
    int year = 0;
    int month = 0;
    int day = 0;
    int second = 0;  // of the day
};

LocalDay ToLocal(int32_t t)
{
    const time_t value = t;
    struct tm parts {};
    localtime_r(&value, &parts);
    return {parts.tm_year, parts.tm_mon, parts.tm_mday, parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec};
}

// The local day of the last conversion: a list of recordings mostly lies in one day, and the
// time-zone lookup costs far more than painting a recording.
class LocalDayCache {
public:
    LocalDay Get(int32_t t)
    {
        if (m_valid && t >= m_start && t < m_end) {
            LocalDay day = m_day;
            day.second = static_cast<int>(t - m_start);
            return day;
        }
        const LocalDay day = ToLocal(t);
        // The day's midnight by subtraction; it holds only when the clock made no jump that day,
        // which both midnights then show (mktime would read the zone file again on every call).
        const int64_t start = static_cast<int64_t>(t) - day.second;
        const int64_t end = start + core::kTimeBarSeconds;
        const LocalDay first = ToLocal(static_cast<int32_t>(start));
        const LocalDay next = ToLocal(static_cast<int32_t>(end));
        m_valid = first.second == 0 && first.day == day.day && next.second == 0 && next.day != day.day;
        m_start = start;
        m_end = end;
        m_day = day;
        return day;
    }

private:
    bool m_valid = false;
    int64_t m_start = 0;
    int64_t m_end = 0;
    LocalDay m_day;
};

// The library's wide-character fill stores 32-bit values with the wide vector stores of memset.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wchar_t holds one colour value");
void FillSeconds(uint32_t* first, uint32_t colour, size_t count)
{
    wchar_t value;
    std::memcpy(&value, &colour, sizeof value);
    std::wmemset(reinterpret_cast<wchar_t*>(first), value, count);
}

uint32_t ColourOf(int recordType)
{
    QColor colour;
    if (!RecordTypeColor(recordType, &colour))
        RecordTypeColor(0, &colour);
    return colour.rgb();
}

// Runs `paint` for each listed recording, in list order, with the colour of its record type.
template <typename Paint>
void PaintEntries(const RECORD_LIST& list, Paint paint)
{
    uint32_t colours[kRecordTypeColorCount];
    for (int type = 0; type < kRecordTypeColorCount; ++type)
        colours[type] = ColourOf(type);
    const int count = std::min<int>(list.nCount, static_cast<int>(list.records.size()));
    for (int i = 0; i < count; ++i) {
        const KD_Record_Result_Info& entry = list.records[static_cast<size_t>(i)];
        paint(entry, colours[entry.RecordType < kRecordTypeColorCount ? entry.RecordType : 0]);
    }
}

}  // namespace

void ClearTimeBar(uint32_t* bar)
{
    std::memset(bar, kTimeBarBlank, sizeof(uint32_t) * core::kTimeBarSeconds);
}

void FillTimeBar(uint32_t* bar, const RECORD_LIST& list)
{
    LocalDayCache days;
    PaintEntries(list, [&](const KD_Record_Result_Info& entry, uint32_t colour) {
        const LocalDay start = days.Get(entry.StartTime);
        const LocalDay end = days.Get(entry.EndTime);
        int last = end.second;
        // A recording that runs into a later day is painted to the end of this one.
        if (end.year > start.year || end.month > start.month || end.day > start.day)
            last = core::kTimeBarSeconds - 1;
        if (last > start.second)
            FillSeconds(bar + start.second, colour, static_cast<size_t>(last - start.second));
    });
}

void FillTimeBarOfDay(uint32_t* bar, const RECORD_LIST& list, int64_t dayStart, int64_t dayEnd)
{
    LocalDayCache days;
    PaintEntries(list, [&](const KD_Record_Result_Info& entry, uint32_t colour) {
        const int64_t from = std::max<int64_t>(entry.StartTime, dayStart);
        const int64_t to = std::min<int64_t>(entry.EndTime, dayEnd);
        if (to <= from)
            return;
        const int first = days.Get(static_cast<int32_t>(from)).second;
        const int last = to >= dayEnd ? core::kTimeBarSeconds : days.Get(static_cast<int32_t>(to)).second;
        if (last > first)
            FillSeconds(bar + first, colour, static_cast<size_t>(last - first));
    });
}
