#pragma once
// Which page tabs of the main window a user sees, and which tab stays pressed after a click.
#include <array>

namespace mainwnd {

// Page numbers in the order of the tab row.
enum Page {
    kPageMonitor = 0,
    kPagePlayBack,
    kPagePersonnelManage,
    kPageDevManage,
    kPageBusinessManage,
    kPageSystemManage,
    kPageCount
};

// Right bits of the user's rights mask that open tabs.
inline constexpr int kRightMonitorPlans = 0;
inline constexpr int kRightPlayback = 1;
inline constexpr int kRightBackup = 3;
inline constexpr int kRightDeviceManagement = 4;
inline constexpr int kRightAlarmLinkage = 6;
inline constexpr int kRightEMap = 7;

using TabVisibility = std::array<bool, kPageCount>;

// The built-in administrator sees every tab; anyone else Monitor and SystemManage always, the
// others by their right bits, PersonnelManage never.
TabVisibility VisibleTabs(bool isAdmin, unsigned rightMask);

// The tab pressed after `clicked` was clicked while `current` was pressed: the playback window
// opens over the main window, so its tab never becomes the pressed one.
int PressedTabAfterClick(int current, int clicked);

}  // namespace mainwnd
