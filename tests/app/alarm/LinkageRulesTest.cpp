// The linkage set-up's decisions without a screen: alarm types per source, the stay-time check,
// the free alarm window, the add dialog's channel entries, the TV-wall cell read back, and what a
// save writes into a rule.
#include "app/alarm/LinkageRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace linkage;

namespace {

// Calls the linkage helpers directly and compares their results, or the rule they change, with
// literal values; there is no fixture and no state shared between tests. The checks follow a
// linkage being set up: the alarm types a source offers, the stay time, a free window, the channel
// entries and the wall text, then the flags and recording times written on saving. Table-driven
// tests stream the row's text or label, so a failure names its case.
TEST(LinkageRulesTest, AlarmTypesFollowTheChannelType)
{
    const auto video = AlarmTypesOf(kLinkVideoChannel);
    ASSERT_EQ(video.size(), 3u);
    EXPECT_STREQ(video[0].first, "Alarm.Motion");
    EXPECT_EQ(video[0].second, kLinkMotion);
    EXPECT_EQ(video[1].second, kLinkVideoShelter);
    EXPECT_EQ(video[2].second, kLinkVideoLost);
    const auto input = AlarmTypesOf(kLinkAlarmInput);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_STREQ(input[0].first, "Alarm.AlarmSensor");
    EXPECT_EQ(input[0].second, kLinkAlarmSensor);
}

TEST(LinkageRulesTest, StayTimeIsCheckedAgainstItsBounds)
{
    const char* const kRange = "Tip.The stay time should be between 10 seconds and 12 hours!";
    // A null error means the text is accepted. Both bounds are valid: 10, and 43200 = 12 * 3600
    // seconds. Text that is no number gets the range message; only empty text has its own.
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"", "Tip.Stay time can't be empty!"},
        {"9", kRange},
        {"10", nullptr},
        {"43200", nullptr},
        {"43201", kRange},
        {"abc", kRange},
        {"-20", kRange},
    };
    for (const auto& row : rows) {
        const char* error = StayTimeError(QString::fromLatin1(row.text));
        // std::string cannot be built from a null pointer, so null becomes an empty string on both
        // sides. No expected message is empty, so the two cases stay apart.
        EXPECT_EQ(std::string(error != nullptr ? error : ""), std::string(row.error != nullptr ? row.error : ""))
            << row.text;
    }
}

ALARM_LINK_POLICY Policy(int devId, int channel, int window)
{
    ALARM_LINK_POLICY policy;
    policy.DevID = devId;
    policy.Channel = static_cast<int16_t>(channel);
    policy.window = static_cast<int16_t>(window);
    return policy;
}

TEST(LinkageRulesTest, FreeWindowIsTheLowestUnused)
{
    CAlarmLinkRule rule(kLinkMotion);
    EXPECT_EQ(FreeWindow(rule), 0);
    rule.AddPolicy(Policy(1, 0, 0));
    rule.AddPolicy(Policy(1, 1, 1));
    rule.AddPolicy(Policy(1, 2, 2));
    EXPECT_EQ(FreeWindow(rule), 3);
    // Removes device 1, channel 1, which held window 1. With 0 and 2 still taken, the gap at 1
    // comes before 3.
    rule.RemovePolicy(1, 1);
    EXPECT_EQ(FreeWindow(rule), 1);
    // A stored window outside the grid blocks none of the nine.
    rule.AddPolicy(Policy(2, 0, 9));
    EXPECT_EQ(FreeWindow(rule), 1);
    // Windows 0 and 2 are still held by device 1, so adding 1 and 3 to 8 fills all nine and no
    // value is returned.
    for (int w = 1; w < 9; ++w) {
        if (w != 2)
            rule.AddPolicy(Policy(3, w, w));
    }
    EXPECT_FALSE(FreeWindow(rule).has_value());
}

TEST(LinkageRulesTest, ChannelEntriesListVideoThenInputs)
{
    const auto entries = ChannelEntries(4, 2, QStringLiteral("Ch"), QStringLiteral("In"));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].first, QStringLiteral("Ch1"));
    EXPECT_EQ(entries[3].second, kLinkVideoChannel);
    EXPECT_EQ(entries[4].first, QStringLiteral("In1"));
    EXPECT_EQ(entries[4].second, kLinkAlarmInput);
    EXPECT_EQ(entries[5].first, QStringLiteral("In2"));
    // Inputs follow the video entries, so the number of video channels is taken off: entry 4 of a
    // device with 4 gives input 0. For a video entry the index is the channel itself.
    EXPECT_EQ(ChannelOfEntry(4, kLinkAlarmInput, 4), 0);
    EXPECT_EQ(ChannelOfEntry(2, kLinkVideoChannel, 4), 2);
    EXPECT_EQ(SourceEntryText(QStringLiteral("Gate"), QStringLiteral("In"), 0), QStringLiteral("Gate:In1"));
}

TEST(LinkageRulesTest, WallTextSplitsIntoNameAndOutputOnlyWithOneColon)
{
    const auto linked = SplitWallText(QStringLiteral("Dec1:2"));
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->first, QStringLiteral("Dec1"));
    EXPECT_EQ(linked->second, 2);
    // No colon, two colons and empty text all give no value, so a device name that contains a
    // colon is not split.
    for (const char* none : {"Alarm.NoLink", "Hall:East:3", ""})
        EXPECT_FALSE(SplitWallText(QString::fromLatin1(none)).has_value()) << none;
}

TEST(LinkageRulesTest, SavedFlagsAndRecordingTimes)
{
    const struct {
        const char* what;
        RULE_FLAGS flags;
        int before;
        int after;
        bool saved;
        int timeBefore;
        int timeAfter;
    } rows[] = {
        {"recording off keeps the stored times", {true, false, true, false}, 0, 60, true, 10, 60},
        {"recording on stores the chosen times", {false, true, false, true}, 0, 100, true, 0, 100},
        {"recording on without a time is refused", {true, true, true, true}, 0, -1, false, 10, 60},
    };
    for (const auto& row : rows) {
        // A fresh rule starts with 10 before and 60 after. Those are the values expected when
        // recording is off or the save is refused; in the refused row, -1 stands for no time
        // chosen.
        CAlarmLinkRule rule(kLinkMotion);
        EXPECT_EQ(ApplyRuleFlags(rule, row.flags, row.before, row.after), row.saved) << row.what;
        // The flags are written either way.
        EXPECT_EQ(rule.Capture, row.flags.capture ? 1 : 0) << row.what;
        EXPECT_EQ(rule.Emap, row.flags.emap ? 1 : 0) << row.what;
        EXPECT_EQ(rule.Sound, row.flags.sound ? 1 : 0) << row.what;
        EXPECT_EQ(rule.AlarmRecord, row.flags.record ? 1 : 0) << row.what;
        EXPECT_EQ(rule.TimeBefore, row.timeBefore) << row.what;
        EXPECT_EQ(rule.TimeAfter, row.timeAfter) << row.what;
    }
}

TEST(LinkageRulesTest, IndexOfValueReadsTheEntries)
{
    const QStringList after = {QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60")};
    // The result is the position of the entry whose text reads as the number, or -1 when no entry
    // matches.
    EXPECT_EQ(IndexOfValue(after, 60), 2);
    EXPECT_EQ(IndexOfValue(after, 37), -1);
}

}  // namespace
