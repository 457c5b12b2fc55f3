#include "app/bus/handles/TimeBar.h"

#include "app/core/CoreConstants.h"
#include "app/core/playbackstore/PlaybackRecords.h"
#include "app/core/util/RecordTypeColors.h"

#include <QColor>

#include <algorithm>
#include <cstring>
#include <ctime>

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

uint32_t ColourOf(int recordType)
{
    QColor colour;
    if (!RecordTypeColor(recordType, &colour))
        RecordTypeColor(0, &colour);
    return colour.rgb();
}

}  // namespace

void ClearTimeBar(uint32_t* bar)
{
    std::memset(bar, kTimeBarBlank, sizeof(uint32_t) * core::kTimeBarSeconds);
}

void FillTimeBar(uint32_t* bar, const RECORD_LIST& list)
{
    uint32_t colours[kRecordTypeColorCount];
    for (int type = 0; type < kRecordTypeColorCount; ++type)
        colours[type] = ColourOf(type);
    const int count = std::min<int>(list.nCount, static_cast<int>(list.records.size()));
    for (int i = 0; i < count; ++i) {
        const KD_Record_Result_Info& entry = list.records[static_cast<size_t>(i)];
        const uint32_t colour = colours[entry.RecordType < kRecordTypeColorCount ? entry.RecordType : 0];
        const LocalDay start = ToLocal(entry.StartTime);
        const LocalDay end = ToLocal(entry.EndTime);
        int last = end.second;
        // A recording that runs into a later day is painted to the end of this one.
        if (end.year > start.year || end.month > start.month || end.day > start.day)
            last = core::kTimeBarSeconds - 1;
        for (int s = start.second; s < last; ++s)
            bar[s] = colour;
    }
}
