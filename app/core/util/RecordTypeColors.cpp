/*
 * Looks up the bar colour in a fixed table after checking the index and the target pointer.
 */
#include "app/core/util/RecordTypeColors.h"

bool RecordTypeColor(int recordType, QColor* color)
{
    // Types 0 and 3 share green, so a colour does not identify its type.
    static const QColor kColors[kRecordTypeColorCount] = {
        QColor(0, 255, 0),    // 0
        QColor(255, 0, 0),    // 1
        QColor(255, 255, 0),  // 2
        QColor(0, 255, 0),    // 3
        QColor(0, 0, 255),    // 4
    };
    if (recordType < 0 || recordType >= kRecordTypeColorCount || !color)
        return false;
    *color = kColors[recordType];
    return true;
}
