#pragma once
// The per-second colour bar of a day's recordings that the playback time line shows.
#include <cstdint>

struct RECORD_LIST;

// Every byte of an unpainted bar: the whole day grey.
inline constexpr unsigned char kTimeBarBlank = 0x80;

// Fills the 86,400 values of `bar` with the blank pattern.
void ClearTimeBar(uint32_t* bar);
// Paints each recording's seconds of the day (local time) in the colour of its record type, in
// list order; a type outside the colour table takes the type-0 colour.
void FillTimeBar(uint32_t* bar, const RECORD_LIST& list);
// The same for one searched day [dayStart, dayEnd) (time_t of its local midnights): only the part
// of each recording inside the day is painted, so one that began the evening before paints the
// day's first seconds.
void FillTimeBarOfDay(uint32_t* bar, const RECORD_LIST& list, int64_t dayStart, int64_t dayEnd);
