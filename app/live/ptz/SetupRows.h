#pragma once
// Which table rows the set-up dialogs change: pure decisions over the numbers the rows show, so
// the dialogs only add and remove the rows named here.
#include <vector>

namespace ptz {

// The rows of a preset table whose number is `presetNo` (the rows a new preset updates).
std::vector<int> RowsOfPreset(const std::vector<int>& numbers, int presetNo);

// Cruise rows to remove, last first so the caller can remove them in order. Point index -1: every
// row of the preset; any other index: the first row of the preset, and, when `indices` is given
// (one per row), the first row whose index matches as well.
std::vector<int> CruiseRowsToRemove(const std::vector<int>& numbers, int presetNo, int pointIndex,
                                    const std::vector<int>* indices = nullptr);

// Protocol kind 6 devices delete only the last point of a cruise.
bool MayDeleteCruisePoint(int protocol, int selectedIndex, int rowCount);

// Detailed cruise editing (stay time, speed, point table) is offered for these protocol kinds.
bool HasCruiseDetail(int protocol);

}  // namespace ptz
