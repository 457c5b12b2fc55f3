/*
 * Table-driven checks of two free functions: one turns an administrator flag and a rights mask
 * into six tab flags, the other decides which tab stays pressed after a click. Both take plain
 * values and their results are compared directly, so no window is created.
 */
#include "app/mainwnd/MainTabs.h"

#include <gtest/gtest.h>

namespace {

using mainwnd::TabVisibility;

TEST(MainTabsTest, RightsDecideTheVisibleTabs)
{
    // Order: Monitor, PlayBack, PersonnelManage, DevManage, BusinessManage, SystemManage.
    struct Row {
        const char* name;
        bool admin;
        unsigned mask;
        TabVisibility visible;
    };
    // The first and last flags are set in every row, while the third is set only for the
    // administrator: even 0xFF leaves it false. 0x24 is 0x20 and 0x04 together, so one row covers
    // both bits.
    const Row rows[] = {
        {"mask 0", false, 0x00, {true, false, false, false, false, true}},
        {"playback", false, 0x02, {true, true, false, false, false, true}},
        {"device management", false, 0x10, {true, false, false, true, false, true}},
        {"monitor plans", false, 0x01, {true, false, false, false, true, true}},
        {"backup", false, 0x08, {true, false, false, false, true, true}},
        {"alarm linkage", false, 0x40, {true, false, false, false, true, true}},
        {"e-map", false, 0x80, {true, false, false, false, true, true}},
        {"decoder bit opens nothing", false, 0x24, {true, false, false, false, false, true}},
        {"every bit", false, 0xFF, {true, true, false, true, true, true}},
        {"admin", true, 0x00, {true, true, true, true, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mainwnd::VisibleTabs(row.admin, row.mask), row.visible);
    }
}

TEST(MainTabsTest, PlaybackTabLeavesThePressedTab)
{
    EXPECT_EQ(mainwnd::PressedTabAfterClick(mainwnd::kPageMonitor, mainwnd::kPagePlayBack), mainwnd::kPageMonitor);
    EXPECT_EQ(mainwnd::PressedTabAfterClick(mainwnd::kPageMonitor, mainwnd::kPageDevManage), mainwnd::kPageDevManage);
    // Numbers that belong to no tab, above or below the range, keep the pressed tab.
    EXPECT_EQ(mainwnd::PressedTabAfterClick(mainwnd::kPageSystemManage, 6), mainwnd::kPageSystemManage);
    EXPECT_EQ(mainwnd::PressedTabAfterClick(mainwnd::kPageSystemManage, -1), mainwnd::kPageSystemManage);
}

}  // namespace
