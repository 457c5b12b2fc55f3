/*
 * Turns a user's rights into tab visibility and picks the pressed tab, as pure functions of their
 * arguments.
 */
#include "app/mainwnd/MainTabs.h"

namespace mainwnd {
namespace {

bool Holds(unsigned mask, int bit)
{
    return (mask & (1u << bit)) != 0;
}

}  // namespace

TabVisibility VisibleTabs(bool isAdmin, unsigned rightMask)
{
    TabVisibility visible{};
    // For a non-administrator this clears the whole row, and PersonnelManage stays hidden because
    // no line below sets it. A mask of 16 (bit 4) then adds just DevManage.
    visible.fill(isAdmin);
    visible[kPageMonitor] = true;
    visible[kPageSystemManage] = true;
    if (isAdmin)
        return visible;
    visible[kPagePlayBack] = Holds(rightMask, kRightPlayback);
    visible[kPageDevManage] = Holds(rightMask, kRightDeviceManagement);
    visible[kPageBusinessManage] = Holds(rightMask, kRightMonitorPlans) || Holds(rightMask, kRightBackup) ||
                                   Holds(rightMask, kRightAlarmLinkage) || Holds(rightMask, kRightEMap);
    return visible;
}

int PressedTabAfterClick(int current, int clicked)
{
    if (clicked == kPagePlayBack || clicked < 0 || clicked >= kPageCount)
        return current;
    return clicked;
}

}  // namespace mainwnd
