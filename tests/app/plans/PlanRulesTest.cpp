// The tour-plan rules without a screen: names, the running-task rule, stay times, log texts and
// the plan row with its way back into a channel.
#include "app/plans/PlanRules.h"

#include "app/core/records/AppRecords.h"
#include "app/plans/PlanConstants.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "tests/app/plans/PlansTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using planstest::PlansFixture;

// Checks the plan rules as plain functions first, then the device rows against a loaded data
// center. Task names are measured in encoded bytes, with 63 as the most accepted and an empty name
// refused. A plan row is made from a device view and channel settings, and its texts alone must be
// enough to rebuild the channel.
TEST(PlanRulesTest, TaskNamesMustFitTheNameField)
{
    const struct {
        QString name;
        bool accepted;
    } rows[] = {
        {QString(), false},
        {QString(63, QLatin1Char('a')), true},
        {QString(64, QLatin1Char('a')), false},
        {QString(21, QChar(0x4E2D)), true},   // 63 bytes
        {QString(22, QChar(0x4E2D)), false},  // 22 characters but 66 bytes
        {QString(32, QChar(0x4E2D)), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(plans::IsTaskNameAcceptable(row.name), row.accepted) << row.name.size();
}

TEST(PlanRulesTest, ATaskRunsOnlyUnderItsExactName)
{
    // Only the value 1 counts as running; 2 does not. The comparison is case-sensitive, and an
    // empty name never matches, not even an empty running name.
    const struct {
        int running;
        const char* runningName;
        const char* name;
        bool runs;
    } rows[] = {
        {1, "Lobby", "Lobby", true},   {1, "Lobby", "lobby", false}, {0, "Lobby", "Lobby", false},
        {1, "Lobby", "Lobby2", false}, {1, "", "", false},           {2, "Lobby", "Lobby", false},
    };
    for (const auto& row : rows) {
        APP_RUN_STATE state;
        state.nTourRunning = row.running;
        state.strTaskName = row.runningName;
        EXPECT_EQ(plans::IsTaskRunning(state, row.name), row.runs) << row.runningName << "/" << row.name;
    }
}

TEST(PlanRulesTest, StayTimeAndItsLeastSeconds)
{
    const struct {
        // The least of 10 seconds applies only when hours and minutes are both 0. The last row is
        // 23 * 3600 + 59 * 60 + 59 = 86399.
        int h, m, s, total, least;
    } rows[] = {{0, 0, 10, 10, 10}, {0, 1, 0, 60, 0}, {1, 0, 0, 3600, 0}, {23, 59, 59, 86399, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(plans::StayTimeSeconds(row.h, row.m, row.s), row.total);
        EXPECT_EQ(plans::MinimumSeconds(row.h, row.m), row.least);
    }
}

TEST(PlanRulesTest, LogTextsPutTheNameInBrackets)
{
    EXPECT_EQ(plans::TaskLogText(plans::kDelTaskLog, QStringLiteral("Lobby")), QStringLiteral("Tip.Del monitor task[Lobby]"));
    // A name that looks like a placeholder must come through unchanged.
    EXPECT_EQ(plans::TaskLogText(plans::kAddTaskLog, QStringLiteral("%1")), QStringLiteral("Tip.Add new monitor task[%1]"));
}

class PlanRowTest : public PlansFixture {};

TEST_F(PlanRowTest, RowTextsAndTheChannelTheyStandFor)
{
    plans::DeviceView gate;
    ASSERT_TRUE(plans::LookUpDevice(1, &gate));
    // Channels count from 0 inside and from 1 in the row: channel 2 is shown as "3" and read back
    // as 2.
    const plans::PlanRow row = plans::MakePlanRow(gate, 2, 20, 2);
    EXPECT_EQ(row.texts, QStringList({"1", "Gate", "3", "20", "2"}));
    EXPECT_EQ(row.values.mid(1), QStringList({"10.0.0.1", "8000"}));

    plans::DeviceView unnamed;
    ASSERT_TRUE(plans::LookUpDevice(2, &unnamed));
    // A device without a name is shown by its address.
    EXPECT_EQ(plans::MakePlanRow(unnamed, 0, 10, 1).texts.at(1), QStringLiteral("10.0.0.2"));

    XMLChannel channel;
    ASSERT_TRUE(plans::ChannelFromRow(row.texts, &channel));
    EXPECT_EQ(channel.id, 1);
    EXPECT_EQ(channel.no, 2);
    EXPECT_EQ(channel.timeSpan, 20);
    EXPECT_EQ(channel.subStream, 2);
    // The row has no column for a preset, so the rebuilt channel gets 0.
    EXPECT_EQ(channel.presetPos, 0);

    // A row is refused when its device no longer exists or its channel text is not a number.
    EXPECT_FALSE(plans::ChannelFromRow({"77", "Gone", "1", "10", "1"}, &channel));
    EXPECT_FALSE(plans::ChannelFromRow({"1", "Gate", "x", "10", "1"}, &channel));
    EXPECT_FALSE(plans::LookUpDevice(77, &gate));
}

TEST_F(PlanRowTest, ANewWorkingCopyHasNoIdAndOneWindow)
{
    // The caller owns the new task, hence the unique_ptr.
    std::unique_ptr<XMLTask> copy(plans::NewWorkingCopy());
    EXPECT_EQ(copy->GetID(), -1);
    EXPECT_STREQ(copy->name, plans::kNewTaskName);
    EXPECT_EQ(copy->windowCount, 1);
    EXPECT_NE(copy->GetWindow(0), nullptr);
    EXPECT_EQ(copy->GetWindow(1), nullptr);
}

}  // namespace
