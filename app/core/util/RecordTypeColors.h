#pragma once
// Colours of the playback time bar, indexed by the record type of a found recording file.
#include <QColor>

inline constexpr int kRecordTypeColorCount = 5;

// The colour of record type 0-4; false (colour untouched) for any other type.
bool RecordTypeColor(int recordType, QColor* color);
