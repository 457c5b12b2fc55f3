/*
 * Works out row positions from plain number lists and applies the protocol limits on cruise
 * editing, without touching a table or keeping any state.
 */
#include "app/live/ptz/SetupRows.h"

#include "app/live/ptz/PtzConstants.h"

#include <algorithm>

namespace ptz {

std::vector<int> RowsOfPreset(const std::vector<int>& numbers, int presetNo)
{
    std::vector<int> rows;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == presetNo)
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

std::vector<int> CruiseRowsToRemove(const std::vector<int>& numbers, int presetNo, int pointIndex,
                                    const std::vector<int>* indices)
{
    std::vector<int> rows;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != presetNo)
            continue;
        if (pointIndex == kAllPoints) {
            rows.push_back(static_cast<int>(i));
            continue;
        }
        // A row past the end of a shorter index list counts as no match, which also keeps the
        // lookup in bounds.
        if (indices != nullptr && (i >= indices->size() || (*indices)[i] != pointIndex))
            continue;
        rows.push_back(static_cast<int>(i));
        break;
    }
    // Numbers {3, 5, 3} with preset 3 and kAllPoints give {2, 0}: removing row 2 first leaves row
    // 0 where it was.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

bool MayDeleteCruisePoint(int protocol, int selectedIndex, int rowCount)
{
    return protocol != kProtocolLastPointOnly || selectedIndex == rowCount - 1;
}

bool HasCruiseDetail(int protocol)
{
    return protocol == kProtocolCruiseDetail4 || protocol == kProtocolLastPointOnly;
}

}  // namespace ptz
