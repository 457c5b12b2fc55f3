// Which rows the set-up dialogs change.
#include "app/live/ptz/SetupRows.h"

#include "app/live/ptz/PtzConstants.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupRowsTest, CruiseRowsToRemove)
{
    // The position in both lists is the table row: row 3, for example, holds preset 3 with index
    // 3.
    const std::vector<int> numbers{3, 5, 5, 3, 5};
    const std::vector<int> indices{0, 1, 2, 3, 4};
    // Rows are expected last first, because removing a row shifts those below it. Without an index
    // list, a given index such as 7 cannot be matched, and just the first row of the preset is
    // taken.
    struct Row {
        const char* name;
        int preset;
        int index;
        bool withIndices;
        std::vector<int> expected;
    } rows[] = {
        {"every row of the preset, last first", 5, ptz::kAllPoints, false, {4, 2, 1}},
        {"first row of the preset", 3, 7, false, {0}},
        {"row with the matching index", 5, 2, true, {2}},
        {"no row with that index", 5, 3, true, {}},
        {"absent preset", 9, ptz::kAllPoints, false, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, ptz::CruiseRowsToRemove(numbers, r.preset, r.index, r.withIndices ? &indices : nullptr))
            << r.name;
    // This list runs upwards, unlike the removal list, so it should not be used for deleting in
    // the order given.
    EXPECT_EQ((std::vector<int>{1, 2, 4}), ptz::RowsOfPreset(numbers, 5));
}

TEST(SetupRowsTest, LastPointRuleAndCruiseDetail)
{
    // With three rows the last is row 2, so row 1 is refused. Protocol 4 has no such rule and may
    // delete row 0.
    EXPECT_FALSE(ptz::MayDeleteCruisePoint(ptz::kProtocolLastPointOnly, 1, 3));
    EXPECT_TRUE(ptz::MayDeleteCruisePoint(ptz::kProtocolLastPointOnly, 2, 3));
    EXPECT_TRUE(ptz::MayDeleteCruisePoint(ptz::kProtocolCruiseDetail4, 0, 3));
    EXPECT_TRUE(ptz::HasCruiseDetail(4));
    EXPECT_TRUE(ptz::HasCruiseDetail(6));
    EXPECT_FALSE(ptz::HasCruiseDetail(5));
    EXPECT_FALSE(ptz::HasCruiseDetail(2));
}

}  // namespace
