/*
 * Checks a tree of alarm links: sources keyed by device, channel and channel type hold rules by
 * type, and a rule holds policies keyed by device and channel. A separate list of alarm set
 * entries sits beside the sources. The tests fill the tree by calls or from XML, then read it back
 * through lookups, the manager's cursor or a saved file. Lookups return pointers into the manager,
 * so a change made through one changes the manager's own data.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/StoreConstants.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using storetest::ScratchDir;

namespace {

// Prepoint and stayTime are not set here, so tests that use this helper compare only the other
// fields.
ALARM_LINK_POLICY Policy(int32_t dev, int16_t channel, int16_t window, int32_t decoder = 0, int16_t output = 0)
{
    ALARM_LINK_POLICY policy;
    policy.DevID = dev;
    policy.Channel = channel;
    policy.window = window;
    policy.Decoder = decoder;
    policy.DecoderChanner = output;
    return policy;
}

// Lists the keys in the manager's own order. It uses the cursor inside the manager, so calling it
// in the middle of another FirstSource and NextSource walk would disturb that walk.
std::vector<std::string> Keys(CAlarmLinkManager& manager)
{
    std::vector<std::string> out;
    for (CAlarmLinkSource* s = manager.FirstSource(); s != nullptr; s = manager.NextSource())
        out.push_back(s->Key());
    return out;
}

// Device numbers are stored as unsigned text: 4294967295 stands for -1 and 4294967294 for -2.
// Device 7 has two MotionDetecet elements with different values, so the test can tell which one
// was read. VideoShelter and VideoLost stand before MotionDetecet, so that saving has an order to
// change.
const char kFixture[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><AlarmLink>"
    "<AlarmDevice DevID=\"4294967295\" Channel=\"3\" ChannelType=\"1\">"
    "<AlarmSensor AlarmRecord=\"1\" TimeBefore=\"5\" TimeAfter=\"30\" Emap=\"1\" Capture=\"0\" Sound=\"1\">"
    "<Policy DevID=\"9\" Channel=\"1\" window=\"2\" Prepoint=\"-1\" stayTime=\"20\" Decoder=\"4294967294\" "
    "DecoderChanner=\"3\"/></AlarmSensor></AlarmDevice>"
    "<AlarmDevice DevID=\"7\" Channel=\"0\" ChannelType=\"0\">"
    "<VideoShelter AlarmRecord=\"0\" TimeBefore=\"1\" TimeAfter=\"2\" Emap=\"0\" Capture=\"1\" Sound=\"0\"/>"
    "<MotionDetecet AlarmRecord=\"0\" TimeBefore=\"3\" TimeAfter=\"4\" Emap=\"0\" Capture=\"0\" Sound=\"0\"/>"
    "<MotionDetecet AlarmRecord=\"1\" TimeBefore=\"99\" TimeAfter=\"99\" Emap=\"1\" Capture=\"1\" Sound=\"1\"/>"
    "</AlarmDevice>"
    "<AlarmSet><VideoLost Enable=\"1\" Sound=\"0\" Capture=\"1\"/>"
    "<MotionDetecet Enable=\"1\" Sound=\"1\" Capture=\"0\" SoundPath=\"/snd/a&amp;b.wav\"/></AlarmSet>"
    "</AlarmLink>";

}  // namespace

TEST(AlarmLinkManager, RoundTripWritesInKeyAndTypeOrder)
{
    ScratchDir dir;
    const std::string path = dir.Write("alarmlink.xml", kFixture);
    CAlarmLinkManager manager;
    ASSERT_EQ(manager.LoadFile(path.c_str()), store::kOk);
    // The key shows the device as unsigned text, and text order puts "4..." before "7...".
    EXPECT_EQ(Keys(manager), (std::vector<std::string>{"4294967295:3:1", "7:0:0"}));
    CAlarmLinkRule* motion = manager.FindSource(7, 0, 0)->FindRule(kLinkMotion);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->TimeBefore, 3) << "only the first element of a type is read";
    ALARM_LINK_POLICY policy;
    // The lookup takes the signed number: 4294967295 wraps to -1 in 32 bits, so this finds the
    // first device of the fixture.
    ASSERT_EQ(manager.FindSource(-1, 3, 1)->FindRule(kLinkAlarmSensor)->FindPolicy(9, 1, policy), 0);
    EXPECT_EQ(policy.Prepoint, -1);
    EXPECT_EQ(policy.Decoder, -2);

    const std::string out = dir.Path("out.xml");
    ASSERT_EQ(manager.SaveFile(out.c_str()), store::kOk);
    // The saved file differs from the fixture in four ways: AlarmSet comes first, MotionDetecet
    // stands before VideoShelter and VideoLost, the second MotionDetecet of device 7 is gone, and
    // VideoLost has gained an empty SoundPath.
    EXPECT_TRUE(storetest::SameXml(out,
        "<AlarmLink><AlarmSet>"
        "<MotionDetecet Enable=\"1\" Sound=\"1\" Capture=\"0\" SoundPath=\"/snd/a&amp;b.wav\"/>"
        "<VideoLost Enable=\"1\" Sound=\"0\" Capture=\"1\" SoundPath=\"\"/></AlarmSet>"
        "<AlarmDevice DevID=\"4294967295\" Channel=\"3\" ChannelType=\"1\">"
        "<AlarmSensor AlarmRecord=\"1\" TimeBefore=\"5\" TimeAfter=\"30\" Emap=\"1\" Capture=\"0\" Sound=\"1\">"
        "<Policy DevID=\"9\" Channel=\"1\" window=\"2\" Prepoint=\"-1\" stayTime=\"20\" Decoder=\"4294967294\" "
        "DecoderChanner=\"3\"/></AlarmSensor></AlarmDevice>"
        "<AlarmDevice DevID=\"7\" Channel=\"0\" ChannelType=\"0\">"
        "<MotionDetecet AlarmRecord=\"0\" TimeBefore=\"3\" TimeAfter=\"4\" Emap=\"0\" Capture=\"0\" Sound=\"0\"/>"
        "<VideoShelter AlarmRecord=\"0\" TimeBefore=\"1\" TimeAfter=\"2\" Emap=\"0\" Capture=\"1\" Sound=\"0\"/>"
        "</AlarmDevice></AlarmLink>"));
}

TEST(AlarmLinkManager, KeysOrderAsTextAndLongSoundPathsAreCut)
{
    CAlarmLinkManager manager;
    manager.AddSource(9, 0, 0);
    manager.AddSource(10, 0, 0);
    manager.AddSource(2, 0, 0)->AddRule(kLinkMotion);
    manager.AddSource(2, 0, 0);  // replaces the one with a rule
    // Keys compare character by character, so "10:0:0" comes before "2:0:0" and "9:0:0". Device 2
    // is listed once although it was added twice.
    EXPECT_EQ(Keys(manager), (std::vector<std::string>{"10:0:0", "2:0:0", "9:0:0"}));
    EXPECT_FALSE(manager.FindSource(2, 0, 0)->HasRule(kLinkMotion));

    ScratchDir dir;
    const std::string path = dir.Write("a.xml", "<AlarmLink><AlarmSet><AlarmSensor Enable=\"1\" Sound=\"1\" Capture=\"1\" "
                                               "SoundPath=\"" + std::string(300, 'p') + "\"/></AlarmSet></AlarmLink>");
    ASSERT_EQ(manager.LoadFile(path.c_str()), 0);
    // Of the 300 characters in the file the first 255 are kept, and the load still succeeds.
    EXPECT_EQ(std::string(manager.FindAlarmSet(kLinkAlarmSensor)->SoundPath), std::string(255, 'p'));
    // The three sources added above are gone, because a successful load replaces the content
    // instead of adding to it.
    EXPECT_TRUE(Keys(manager).empty());
}

TEST(AlarmLinkManager, CursorSurvivesRemovalAndCopiesAreDeep)
{
    CAlarmLinkManager manager;
    for (int dev : {1, 2, 3})
        manager.AddSource(dev, 0, 0)->AddRule(kLinkMotion)->AddPolicy(Policy(dev, 0, 1));
    // This hands out device 1, which leaves device 2 as the next one due. Removing device 2 must
    // therefore move the cursor on to device 3, or NextSource would use a removed source.
    ASSERT_EQ(manager.FirstSource()->GetDevID(), 1);
    EXPECT_EQ(manager.RemoveSource(2, 0, 0), 0);  // the source under the cursor
    EXPECT_EQ(manager.RemoveSource(2, 0, 0), store::kRefused);
    EXPECT_EQ(manager.NextSource()->GetDevID(), 3);
    EXPECT_EQ(manager.NextSource(), nullptr);

    manager.AddAlarmSet(kLinkVideoLost)->Enable = 1;
    // The caller owns the clone, so it goes straight into a unique_ptr.
    std::unique_ptr<CAlarmLinkManager> copy(manager.Clone());
    ASSERT_NE(copy, nullptr);
    // The original is changed after the clone was made. If the two shared rules or alarm set
    // entries, the copy would now show an empty rule and Enable 0.
    manager.FindSource(1, 0, 0)->FindRule(kLinkMotion)->ClearPolicies();
    manager.FindAlarmSet(kLinkVideoLost)->Enable = 0;
    EXPECT_FALSE(copy->FindSource(1, 0, 0)->FindRule(kLinkMotion)->IsEmpty());
    EXPECT_EQ(copy->FindAlarmSet(kLinkVideoLost)->Enable, 1);
    EXPECT_EQ(Keys(*copy), (std::vector<std::string>{"1:0:0", "3:0:0"}));
    // A null source is refused and the copy keeps its content, as the removal on the next line
    // still finds the VideoLost entry.
    EXPECT_EQ(copy->CopyFrom(nullptr), store::kRefused);
    EXPECT_EQ(copy->RemoveAlarmSet(kLinkVideoLost), 0);
    EXPECT_EQ(copy->RemoveAlarmSet(kLinkVideoLost), store::kRefused);
}

TEST(AlarmLinkRule, PoliciesAndUsedWindowsAndOutputs)
{
    CAlarmLinkRule rule(kLinkMotion);
    ALARM_LINK_POLICY out;
    // With no policy in the rule, the first call is already refused, and a caller can use that as
    // its end condition.
    EXPECT_EQ(rule.FirstPolicy(out), store::kRefused);
    rule.AddPolicy(Policy(5, 1, 2, 30, 1));
    EXPECT_EQ(rule.FirstPolicy(out), 0);
    EXPECT_EQ(rule.NextPolicy(out), store::kRefused);
    // Asking again past the end is refused again; the walk does not start over.
    EXPECT_EQ(rule.NextPolicy(out), store::kRefused);

    // The rule holds one policy: camera 5/1 uses window 2 and output 1 of decoder 30. Only a match
    // of both device and channel exempts a camera from the check, so 5/2 and 6/1 each find the
    // window and the output taken.
    const struct {
        int32_t dev;
        int16_t channel;
        bool windowUsed, outputUsed;
    } cases[] = {
        {5, 1, false, false},  // the same camera may keep its own window and output
        {5, 2, true, true},
        {6, 1, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rule.IsWindowUsed(c.dev, c.channel, 2), c.windowUsed) << c.dev << "/" << c.channel;
        EXPECT_EQ(rule.IsDecoderChannelUsed(c.dev, c.channel, 30, 1), c.outputUsed) << c.dev << "/" << c.channel;
    }
    // Window 3 and output 2 belong to no policy, so another camera finds both free.
    EXPECT_FALSE(rule.IsWindowUsed(6, 1, 3));
    EXPECT_FALSE(rule.IsDecoderChannelUsed(6, 1, 30, 2));

    ALARM_LINK_POLICY moved = Policy(5, 1, 4);
    // The policy to update is found by device and channel, so 5/1 moves from window 2 to window 4.
    // Nothing is stored for 8/8, and the update is refused instead of adding a policy.
    EXPECT_EQ(rule.UpdatePolicy(moved), 0);
    EXPECT_EQ(rule.UpdatePolicy(Policy(8, 8, 8)), store::kRefused);
    ASSERT_EQ(rule.FindPolicy(5, 1, out), 0);
    EXPECT_EQ(out.window, 4);
    EXPECT_EQ(rule.RemovePolicy(5, 1), 0);
    EXPECT_EQ(rule.RemovePolicy(5, 1), store::kRefused);
    EXPECT_TRUE(rule.IsEmpty());
}

TEST(AlarmLinkManager, EmptyRulesAreWrittenAndReadBack)
{
    ScratchDir dir;
    CAlarmLinkManager manager;
    // kLinkVideoChannel is written as ChannelType 0, which is why the reloaded source is looked up
    // as 7, 0, 0 below.
    CAlarmLinkRule* rule = manager.AddSource(7, 0, kLinkVideoChannel)->AddRule(kLinkMotion);
    rule->TimeBefore = 12;
    rule->TimeAfter = 34;
    const std::string path = dir.Path("alarmlink.xml");
    ASSERT_EQ(manager.SaveFile(path.c_str()), 0);
    // A rule without policies still carries its times, so it has to be written. The fields the
    // test left alone come out as 0, and AlarmSet is written even when it has no entries.
    EXPECT_TRUE(storetest::SameXml(path, "<AlarmLink><AlarmSet/><AlarmDevice DevID=\"7\" Channel=\"0\" ChannelType=\"0\">"
                                         "<MotionDetecet AlarmRecord=\"0\" TimeBefore=\"12\" TimeAfter=\"34\" Emap=\"0\" "
                                         "Capture=\"0\" Sound=\"0\"/></AlarmDevice></AlarmLink>"));
    CAlarmLinkManager back;
    ASSERT_EQ(back.LoadFile(path.c_str()), 0);
    EXPECT_EQ(back.FindSource(7, 0, 0)->FindRule(kLinkMotion)->TimeAfter, 34);
}

TEST(AlarmLinkManager, BrokenFilesGiveTheirCodeKeepACopyAndWhatWasReadBefore)
{
    // How far loading got decides what is left. Text that does not parse leaves the old content
    // alone, while a wrong root element leaves nothing. A missing attribute stops the load at that
    // point: the second device lacks ChannelType, so 1:0:0 stays, and a policy without
    // DecoderChanner also leaves its source in place.
    const struct {
        const char* text;
        int result;
        std::vector<std::string> keys;
    } cases[] = {
        {"<AlarmLink><AlarmDevice DevID=\"1\"", store::kFileError, {"5:5:5"}},
        {"<Alarm/>", store::kNoRoot, {}},
        {"<AlarmLink><AlarmDevice DevID=\"1\" Channel=\"0\" ChannelType=\"0\"/><AlarmDevice DevID=\"2\" Channel=\"0\"/>"
         "</AlarmLink>",
         store::kNoNumber, {"1:0:0"}},
        {"<AlarmLink><AlarmDevice DevID=\"1\" Channel=\"0\" ChannelType=\"0\"><VideoLost AlarmRecord=\"0\" "
         "TimeBefore=\"1\" TimeAfter=\"1\" Emap=\"0\" Capture=\"0\" Sound=\"0\"><Policy DevID=\"1\" Channel=\"0\" "
         "window=\"0\" Prepoint=\"0\" stayTime=\"0\" Decoder=\"0\"/></VideoLost></AlarmDevice></AlarmLink>",
         store::kNoNumber, {"1:0:0"}},
        {"<AlarmLink><AlarmSet><VideoLost Enable=\"1\"/></AlarmSet></AlarmLink>", store::kNoNumber, {}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("alarmlink.xml", c.text);
        CAlarmLinkManager manager;
        // This source was there before the load, so its key in the result shows whether the old
        // content was cleared.
        manager.AddSource(5, 5, 5);
        EXPECT_EQ(manager.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(Keys(manager), c.keys) << c.text;
        // After each failed load the full text of the file is found again under its path plus the
        // suffix.
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }
    CAlarmLinkManager manager;
    EXPECT_EQ(manager.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(manager.SaveFile(nullptr), store::kNoPath);
    ScratchDir dir;
    // The folder "gone" does not exist and saving does not create it, so the call fails.
    EXPECT_EQ(manager.SaveFile(dir.Path("gone/alarmlink.xml").c_str()), store::kFileError);
}
