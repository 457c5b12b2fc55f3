#pragma once
// How the information dialog trims one of its lists once it holds 500 entries: 250 go, first the
// handled ones (oldest first), then the oldest of the rest. Each removed entry is released.
#include "app/alarm/AlarmConstants.h"

#include <QList>

namespace alarms {

// Returns how many entries were removed (0 when the list is below the bound).
template <typename Entry, typename IsHandled, typename Release>
int TrimNoticeList(QList<Entry>& list, IsHandled isHandled, Release release)
{
    if (list.size() < kListBound)
        return 0;
    int removed = 0;
    for (auto it = list.begin(); it != list.end() && removed < kTrimCount;) {
        if (isHandled(*it)) {
            release(*it);
            it = list.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    while (removed < kTrimCount && !list.isEmpty()) {
        release(list.first());
        list.removeFirst();
        ++removed;
    }
    return removed;
}

}  // namespace alarms
