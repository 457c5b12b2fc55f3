/*
 * Tests two managers that load and save backup settings as XML: one for the plan with its disks
 * and channels, one for a week of time periods. A typical test writes XML into a ScratchDir, loads
 * it, edits the manager in memory, saves, and compares the file with the expected XML. SaveFile
 * takes no path here, so it writes to the path given earlier to LoadFile. The broken-file cases
 * also check what stays in memory and that a copy of the input lies beside it.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using storetest::ScratchDir;

namespace {

// Flattens each channel to DevID/ChannelNo/Name/channeltype, such as 9/9/old/2, so that one vector
// comparison checks order, count and fields. The walk position is held by the manager, which is
// why the parameter is not const and why a second channel walk must not be started inside this
// one.
std::vector<std::string> Channels(CXmlBackUpManager& manager)
{
    std::vector<std::string> out;
    for (CXmlBackupChannel* c = manager.FirstChannel(); c != nullptr; c = manager.NextChannel())
        out.push_back(std::to_string(c->DevID) + "/" + std::to_string(c->ChannelNo) + "/" + c->Name + "/" +
                      std::to_string(c->channeltype));
    return out;
}

// Keeps order and repeats, both of which a set would hide from the caller.
std::vector<int> Disks(CXmlBackUpManager& manager)
{
    std::vector<int> out;
    for (CXmlBackupDisk* d = manager.FirstDisk(); d != nullptr; d = manager.NextDisk())
        out.push_back(d->Diskid);
    return out;
}

}  // namespace

TEST(XmlBackUpManager, RoundTripKeepsTheAttributeOrderTheBackupProgramReads)
{
    ScratchDir dir;
    const std::string path = dir.Write("backup.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><BackupManager>"
        "<Maininfo Linkpackettime=\"30\" Cover=\"7\" Name=\"plan\" PacketTime=\"45\" Reservetime=\"9\">"
        "<Disk Diskid=\"3\"/></Maininfo>"
        "<ChannelS><Channel channeltype=\"3\" Name=\"Port1\" DevID=\"4\" ChannelNo=\"1\"/></ChannelS>"
        "</BackupManager>");
    CXmlBackUpManager manager;
    ASSERT_EQ(manager.LoadFile(path.c_str()), store::kOk);
    // Cover arrives as 7, reads as true and goes back out as 1, so the number itself does not
    // survive a save.
    EXPECT_TRUE(manager.GetCover());
    // What the recording-plan page does on saving: settings, then the camera list rebuilt.
    manager.ClearChannels();
    // Port1 disappears because the list was cleared; the disk was not touched and must still be in
    // the saved file.
    manager.AddChannel(4, 0, "Channel0", kBackupVideoChannel);
    manager.AddChannel(4, 2, "Channel2", kBackupVideoChannel);
    EXPECT_TRUE(manager.HasChannel(4, 2));
    // The same two numbers swapped must not match: the device comes first, the channel second.
    EXPECT_FALSE(manager.HasChannel(2, 4));
    ASSERT_EQ(manager.SaveFile(), store::kOk);
    EXPECT_TRUE(storetest::SameXml(path,
        "<BackupManager><Maininfo Name=\"plan\" PacketTime=\"45\" Cover=\"1\" Reservetime=\"9\" Linkpackettime=\"30\">"
        "<Disk Diskid=\"3\"/></Maininfo><ChannelS>"
        "<Channel DevID=\"4\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\"/>"
        "<Channel DevID=\"4\" ChannelNo=\"2\" Name=\"Channel2\" channeltype=\"2\"/>"
        "</ChannelS></BackupManager>"));
}

// Separates two kinds of absence. With no Maininfo element the built-in values 15, 5 and 1 stay
// and the next save writes them out; with a Maininfo that lacks a number, that number becomes 0.
TEST(XmlBackUpManager, DefaultsAndMissingNumbers)
{
    ScratchDir dir;
    CXmlBackUpManager fresh;
    // No load has supplied a path yet, so there is nowhere to write.
    EXPECT_EQ(fresh.SaveFile(), store::kNoPath);
    const std::string none = dir.Write("none.xml", "<BackupManager/>");
    ASSERT_EQ(fresh.LoadFile(none.c_str()), store::kOk);
    EXPECT_EQ(fresh.GetPacketTime(), 15);
    EXPECT_EQ(fresh.GetLinkpackettime(), 1);
    ASSERT_EQ(fresh.SaveFile(), store::kOk);
    EXPECT_TRUE(storetest::SameXml(none, "<BackupManager><Maininfo Name=\"\" PacketTime=\"15\" Cover=\"0\" "
                                         "Reservetime=\"5\" Linkpackettime=\"1\"/></BackupManager>"));

    CXmlBackUpManager manager;
    // The name loaded next is shorter than this one, so a copy without its own terminator would
    // read as abxabc instead of ab.
    manager.SetName("sixabc");
    const std::string bare = dir.Write("bare.xml", "<BackupManager><Maininfo Name=\"ab\"/></BackupManager>");
    ASSERT_EQ(manager.LoadFile(bare.c_str()), store::kOk);
    EXPECT_EQ(manager.GetPacketTime(), 0);
    EXPECT_EQ(manager.GetReservetime(), 0);
    EXPECT_STREQ(manager.GetName(), "ab");
    // A null name is ignored and the earlier one stays.
    manager.SetName(nullptr);
    EXPECT_STREQ(manager.GetName(), "ab");
}

TEST(XmlBackUpManager, LongChannelNamesAreCut)
{
    CXmlBackUpManager manager;
    const std::string name(50, 'n');
    CXmlBackupChannel* channel = manager.AddChannel(1, 0, name.c_str(), kBackupVideoChannel);
    // Building a std::string from the field reads up to the terminating zero, so the comparison
    // checks both the cut from 50 to 35 characters and that the cut name is still terminated.
    EXPECT_EQ(std::string(channel->Name), name.substr(0, 35));
}

TEST(XmlBackUpManager, DisksAreCarriedAndRemoved)
{
    CXmlBackUpManager manager;
    manager.AddDisk(1);
    manager.AddDisk(2);
    manager.AddDisk(1);
    // AddDisk accepts an id that is already listed, and RemoveDisk takes out just the first match:
    // 1, 2, 1 becomes 2, 1, so disk 1 is still found afterwards.
    manager.RemoveDisk(1);
    EXPECT_TRUE(manager.HasDisk(1));
    EXPECT_EQ(Disks(manager), (std::vector<int>{2, 1}));
}

TEST(XmlBackupPeriodTimeManager, WeekGridRoundTrip)
{
    ScratchDir dir;
    const std::string path = dir.Write("backupPeriod.xml",
        "<BackupManager><Weeks><Week WeekNo=\"1\"><Period Status=\"2\" StartTime=\"0\" EndTime=\"60\"/>"
        "<Period Status=\"2\" StartTime=\"100\" EndTime=\"200\"/><Period Status=\"1\" EndTime=\"300\"/></Week>"
        "<Week WeekNo=\"1\"/></Weeks></BackupManager>");
    CXmlBackupPeriodTimeManager manager;
    ASSERT_EQ(manager.LoadFile(path.c_str()), store::kOk);
    // The input names day 1 twice, the second time without periods, and the lookup must still give
    // a week with all three.
    CXmlBackupWeek* monday = manager.FindWeek(1);
    ASSERT_NE(monday, nullptr);
    std::vector<int> indexes;
    for (CXmlBackupPeriod* p = monday->FirstPeriod(); p != nullptr; p = monday->NextPeriod())
        indexes.push_back(p->index);
    // The file holds no index; periods are numbered from 0 in the order read. FindPeriod looks
    // them up by that number, and the third one, which has no StartTime, begins at 0.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(monday->FindPeriod(2)->StartTime, 0);

    // What the recording-plan page writes: seven days, sections whose begin lies before the end.
    manager.ClearWeeks();
    for (int day = 0; day < 7; ++day) {
        CXmlBackupWeek* week = manager.AddWeek(day);
        // Only day 3 gets a period: 8 * 3600 gives 28800, and 86400 is the number of seconds in a
        // day. The index 0 passed first does not appear in the saved file.
        if (day == 3)
            week->AddPeriod(0, kBackupPeriodStatus, 8 * 3600, 86400);
    }
    ASSERT_EQ(manager.SaveFile(), store::kOk);
    EXPECT_TRUE(storetest::SameXml(path,
        "<BackupManager><Weeks><Week WeekNo=\"0\"/><Week WeekNo=\"1\"/><Week WeekNo=\"2\"/>"
        "<Week WeekNo=\"3\"><Period Status=\"2\" StartTime=\"28800\" EndTime=\"86400\"/></Week>"
        "<Week WeekNo=\"4\"/><Week WeekNo=\"5\"/><Week WeekNo=\"6\"/></Weeks></BackupManager>"));

    // A root without Weeks counts as an empty grid: the load succeeds and drops the seven days
    // held so far, and the save writes the bare root, so the Other element is lost.
    const std::string empty = dir.Write("empty.xml", "<BackupManager><Other/></BackupManager>");
    ASSERT_EQ(manager.LoadFile(empty.c_str()), store::kOk);
    EXPECT_EQ(manager.FindWeek(3), nullptr);
    ASSERT_EQ(manager.SaveFile(), store::kOk);
    EXPECT_TRUE(storetest::SameXml(empty, "<BackupManager/>"));
}

// How much old data survives depends on how far the load gets. Text that does not parse leaves the
// manager as it was, a wrong root still empties the list, and a missing Name stops the reading at
// that channel but keeps the ones before it.
TEST(XmlBackup, BrokenFilesGiveTheirCodeKeepACopyAndWhatWasReadBefore)
{
    // In the last plan channel 1 lacks ChannelNo and channeltype, which read as 0 and give
    // 1/0/a/0. Channel 2 has no Name, so the load ends there and channel 3 is not taken in, while
    // PacketTime 30 stays.
    const struct {
        const char* text;
        int result;
        std::vector<std::string> channels;
        int packetTime;
    } plans[] = {
        {"<BackupManager><Maininfo PacketTime=\"30\">", store::kFileError, {"9/9/old/2"}, 15},
        {"<Backup/>", store::kNoRoot, {}, 15},
        {"<BackupManager><Maininfo PacketTime=\"30\"/><ChannelS><Channel DevID=\"1\" Name=\"a\"/>"
         "<Channel DevID=\"2\"/><Channel DevID=\"3\" Name=\"c\"/></ChannelS></BackupManager>",
         store::kNoAttribute, {"1/0/a/0"}, 30},
    };
    for (const auto& c : plans) {
        ScratchDir dir;
        const std::string path = dir.Write("backup.xml", c.text);
        CXmlBackUpManager manager;
        // This entry is a marker: finding 9/9/old/2 afterwards means the load did not replace the
        // list.
        manager.AddChannel(9, 9, "old", 2);
        EXPECT_EQ(manager.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(Channels(manager), c.channels) << c.text;
        EXPECT_EQ(manager.GetPacketTime(), c.packetTime) << c.text;
        // The copy must hold the input byte for byte, whichever error code was returned.
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }

    const struct {
        const char* text;
        int result;
        bool oldWeekKept;
    } periods[] = {
        {"<BackupManager><Weeks>", store::kFileError, true},
        {"<Weeks/>", store::kNoRoot, false},
    };
    for (const auto& c : periods) {
        ScratchDir dir;
        const std::string path = dir.Write("backupPeriod.xml", c.text);
        CXmlBackupPeriodTimeManager manager;
        manager.AddWeek(5);
        EXPECT_EQ(manager.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(manager.FindWeek(5) != nullptr, c.oldWeekKept) << c.text;
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }
    CXmlBackUpManager manager;
    CXmlBackupPeriodTimeManager weeks;
    EXPECT_EQ(manager.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(weeks.LoadFile(nullptr), store::kNoPath);
    // The null path was refused and not remembered, so the save still has no target.
    EXPECT_EQ(weeks.SaveFile(), store::kNoPath);
    ScratchDir dir;
    // A load that fails on a missing file still stores the path: the save after it reports
    // kFileError, and no longer kNoPath.
    EXPECT_EQ(weeks.LoadFile(dir.Path("gone/backupPeriod.xml").c_str()), store::kFileError);
    EXPECT_EQ(weeks.SaveFile(), store::kFileError);
}
