/*
 * Tests the device file store, which keeps devices, nested groups and video channels in one
 * TinyXML document and copies structs in and out of its elements. A typical test loads a path in a
 * scratch folder, changes the document through the store and parses the saved file. LoadFile comes
 * before the changes even when no file exists, because it also sets the path for later saves.
 * Detail mode governs whether an update writes fields such as the device name. Further tests cover
 * ids, iteration during removals, delayed saves, the saver thread and files that cannot be read.
 */
#include "app/store/XMLDeviceInfo.h"

#include "app/core/util/PasswordCodec.h"
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"

#include "StoreTestUtil.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using storetest::ScratchDir;

// The top-level elements of the file at `path` equal those of `expected`, compared by parsing.
// A list started in a file that did not exist yet carries no declaration.
::testing::AssertionResult SameElements(const std::string& path, const std::string& expected)
{
    TiXmlDocument actual;
    if (!actual.LoadFile(path.c_str()))
        return ::testing::AssertionFailure() << "cannot parse " << path;
    TiXmlDocument wanted;
    wanted.Parse(expected.c_str());
    const TiXmlElement* a = actual.FirstChildElement();
    const TiXmlElement* b = wanted.FirstChildElement();
    for (; a != nullptr && b != nullptr; a = a->NextSiblingElement(), b = b->NextSiblingElement()) {
        auto same = storetest::SameElement(a, b);
        if (!same)
            return same;
    }
    if (a != nullptr || b != nullptr)
        return ::testing::AssertionFailure() << "top-level element count differs";
    return ::testing::AssertionSuccess();
}

// The id stays at its default of 0, which makes AddDevice assign one. The constants set here are
// repeated in the expected XML of the tests, so the two have to change together.
DEVICE_INFO Device(const char* name, const char* address, int port, int orgId)
{
    DEVICE_INFO device;
    CopyFixedText(device.DevName, name);
    CopyFixedText(device.Adress, address);
    CopyFixedText(device.UserName, "admin");
    CopyFixedText(device.PassWord, "secret");
    device.Port = port;
    device.OrgID = orgId;
    device.TotalChannel = 4;
    device.DevFac = 9;
    device.DevType = 1;
    return device;
}

// The parent's id goes into OrgID, while ID is the group's own number. An ID of 0 makes AddOrg
// assign the next one.
ORG_INFO Org(int id, int parent, const char* name, int type = 0)
{
    ORG_INFO org;
    org.ID = id;
    org.OrgID = parent;
    CopyFixedText(org.OrgName, name);
    org.OrgType = type;
    return org;
}

TEST(XMLDeviceInfo, NewFileFromTwoDevices)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    {
        // The inner scope destroys this store, so the second one below sees only what reached the
        // disk.
        XMLDeviceInfo file;
        file.SetDetailMode(true);
        EXPECT_EQ(store::kFileError, file.LoadFile(path.c_str()));  // not there yet
        // AddDevice writes the assigned id back into the struct it is given, so a and b have to be
        // variables.
        DEVICE_INFO a = Device("Gate", "10.0.0.1", 8000, 0);
        DEVICE_INFO b = Device("Hall", "10.0.0.2", 8000, 0);
        file.AddDevice(a);
        file.AddDevice(b);
        EXPECT_EQ(1, a.ID);
        EXPECT_EQ(2, b.ID);
        ASSERT_EQ(store::kOk, file.saveFile());
    }
    // Protecting the same text again gives the expected value, which works because equal input
    // yields equal output.
    const std::string protectedPassword = ProtectPassword(QStringLiteral("secret")).toStdString();
    // GlobalID holds the next free id, not the last one used: after devices 1 and 2 it is 3.
    EXPECT_TRUE(SameElements(path,
        "<DeviceInfo>"
        "<Device ID=\"1\" bIp=\"0\" MAC=\"\" DevName=\"Gate\" Adress=\"10.0.0.1\" Port=\"8000\" UserName=\"admin\" PassWord=\"" +
            protectedPassword +
            "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" />"
            "<Device ID=\"2\" bIp=\"0\" MAC=\"\" DevName=\"Hall\" Adress=\"10.0.0.2\" Port=\"8000\" UserName=\"admin\" PassWord=\"" +
            protectedPassword +
            "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" />"
            "</DeviceInfo>"
            "<GlobalID ID=\"3\" />"));
    // Searches the whole file, so the clear text may not turn up outside the PassWord attribute
    // either.
    EXPECT_EQ(std::string::npos, storetest::ReadAll(path).find("secret"));

    // After a restart the next id is 3 and the password reads back in the clear.
    XMLDeviceInfo again;
    again.SetDetailMode(true);
    ASSERT_EQ(store::kOk, again.LoadFile(path.c_str()));
    int next = 0;
    ASSERT_EQ(store::kOk, again.GetGlobalId(next));
    EXPECT_EQ(3, next);
    DEVICE_INFO read;
    ASSERT_EQ(store::kOk, again.FirstDevice(read));
    EXPECT_STREQ("secret", read.PassWord);
    EXPECT_STREQ("Gate", read.DevName);
    EXPECT_EQ(8000, read.Port);
}

TEST(XMLDeviceInfo, CopyTakesDocumentPathAndNextIdAndSharesNothing)
{
    ScratchDir dir;
    const std::string path = dir.Write("data.xml", "<DeviceInfo><Device ID=\"7\" /></DeviceInfo>");
    XMLDeviceInfo first;
    ASSERT_EQ(store::kOk, first.LoadFile(path.c_str()));
    XMLDeviceInfo copy;
    copy.CopyFrom(first);
    EXPECT_EQ(path, copy.Path());
    // Emptying the source shows that the copy has a document of its own: device 7 can still be
    // read from it.
    first.Clear();
    DEVICE_INFO device;
    ASSERT_EQ(store::kOk, copy.FirstDevice(device));
    EXPECT_EQ(7, device.ID);
    // The next id follows the copied file.
    DEVICE_INFO added;
    // The file has no GlobalID, so the counter comes from its highest id: 7 + 1 = 8.
    copy.AddDevice(added);
    EXPECT_EQ(8, added.ID);

    // Copying from a store without a document empties the target, path included, instead of
    // leaving the old content.
    XMLDeviceInfo empty;
    copy.CopyFrom(empty);
    EXPECT_FALSE(copy.HasDocument());
    EXPECT_TRUE(copy.Path().empty());

    // A path is taken only when it fits.
    EXPECT_TRUE(copy.SetPath(dir.Path("other.xml").c_str()));
    // One character over the limit is refused, as is an empty text, and a refused path leaves the
    // earlier one in force.
    EXPECT_FALSE(copy.SetPath(std::string(kDeviceFilePathMax + 1, 'a').c_str()));
    EXPECT_FALSE(copy.SetPath(""));
    EXPECT_EQ(dir.Path("other.xml"), copy.Path());
}

TEST(XMLDeviceInfo, RoundTripProtectsLegacyPasswords)
{
    ScratchDir dir;
    const std::string path = dir.Write("data.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
        "<GlobalID ID=\"9\" />"
        "<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"R &amp; D\" OrgType=\"0\" /></OrgInfo>"
        "<DeviceInfo><Device ID=\"4\" bIp=\"0\" MAC=\"\" DevName=\"Gate\" Adress=\"10.0.0.1\" Port=\"8000\" UserName=\"u\" "
        "PassWord=\"plain\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"1\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" /></DeviceInfo>"
        "<VideoChannelInfo><Video ID=\"4\" ChannelNo=\"1\" OrgID=\"0\" /></VideoChannelInfo>");
    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    DEVICE_INFO device;
    ASSERT_EQ(store::kOk, file.FirstDevice(device));
    EXPECT_STREQ("plain", device.PassWord);
    ORG_INFO root;
    ASSERT_EQ(store::kOk, file.FirstOrg(root));
    EXPECT_STREQ("R & D", root.OrgName);
    // Writing the element again stores the password protected.
    ASSERT_NE(nullptr, file.UpdateDevice(4, device));

    // UpdateDevice has already saved, so no saveFile call is needed before the comparison. The
    // other elements keep their order and content, and the ampersand is escaped again on the way
    // out.
    EXPECT_TRUE(storetest::SameXml(path,
        "<GlobalID ID=\"9\" />"
        "<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"R &amp; D\" OrgType=\"0\" /></OrgInfo>"
        "<DeviceInfo><Device ID=\"4\" bIp=\"0\" MAC=\"\" DevName=\"Gate\" Adress=\"10.0.0.1\" Port=\"8000\" UserName=\"u\" "
        "PassWord=\"" + ProtectPassword(QStringLiteral("plain")).toStdString() +
        "\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"1\" DevFac=\"9\" DevType=\"1\" OrgID=\"0\" /></DeviceInfo>"
        "<VideoChannelInfo><Video ID=\"4\" ChannelNo=\"1\" OrgID=\"0\" /></VideoChannelInfo>"));
    // With the quotes in the search text, only a complete attribute value can match.
    EXPECT_EQ(std::string::npos, storetest::ReadAll(path).find("\"plain\""));
}

TEST(XMLDeviceInfo, GroupsNestUnderTheirParents)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    XMLDeviceInfo file;
    // The result is ignored because the file does not exist yet; the call is there to set the
    // path.
    file.LoadFile(path.c_str());
    ORG_INFO root = Org(0, 0, "Root");
    file.AddOrg(root);  // id 0 takes the next id
    EXPECT_EQ(1, root.ID);
    ORG_INFO child = Org(0, 1, "Child");
    file.AddOrg(child);
    // There is no group 77 to nest under, so the orphan goes to the top level and keeps 77 as its
    // parent id.
    ORG_INFO orphan = Org(0, 77, "Orphan");
    file.AddOrg(orphan);
    // A group that brings its own id keeps it. The counter does not follow it here: after the
    // assigned ids 1, 2 and 3 the saved GlobalID is 4, not 11.
    ORG_INFO video = Org(10, 1, "Watch", 1);
    file.AddOrg(video);
    // The values are device id, group id and channel number; the saved element lists the channel
    // number before the group id.
    Video_Channel channel{2, 10, 3};
    file.AddVideo(channel);
    ASSERT_EQ(store::kOk, file.saveFile());

    EXPECT_TRUE(SameElements(path,
        "<GlobalID ID=\"4\" />"
        "<OrgInfo>"
        "<Org ID=\"1\" OrgID=\"0\" OrgName=\"Root\" OrgType=\"0\">"
        "<Org ID=\"2\" OrgID=\"1\" OrgName=\"Child\" OrgType=\"0\" />"
        "<Org ID=\"10\" OrgID=\"1\" OrgName=\"Watch\" OrgType=\"1\" />"
        "</Org>"
        "<Org ID=\"3\" OrgID=\"77\" OrgName=\"Orphan\" OrgType=\"0\" />"
        "</OrgInfo>"
        "<VideoChannelInfo><Video ID=\"2\" ChannelNo=\"3\" OrgID=\"10\" /></VideoChannelInfo>"));

    QList<ORG_INFO> children;
    // Both groups directly under 1 are returned in document order, the one of type 1 included.
    file.GetChildOrgs(1, children, true);
    ASSERT_EQ(2, children.size());
    EXPECT_EQ(2, children.at(0).ID);
    EXPECT_EQ(10, children.at(1).ID);
    EXPECT_EQ(1, children.at(1).OrgType);
}

TEST(XMLDeviceInfo, IdsRisePastTheHighestIdInTheFile)
{
    ScratchDir dir;
    // The next id is the larger of GlobalID and the highest id in the file plus one. In the first
    // row the nested group 8 outranks device 5 and GlobalID 3, giving 9. The second has no
    // GlobalID, so 6 + 1 = 7. In the third, 40 is already above 7 and stays.
    struct {
        const char* text;
        int nextId;
    } rows[] = {
        {"<GlobalID ID=\"3\" /><OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"R\"><Org ID=\"8\" OrgID=\"0\" OrgName=\"A\" /></Org></OrgInfo>"
         "<DeviceInfo><Device ID=\"5\" /></DeviceInfo>", 9},
        {"<DeviceInfo><Device ID=\"6\" /></DeviceInfo>", 7},
        {"<GlobalID ID=\"40\" /><DeviceInfo><Device ID=\"6\" /></DeviceInfo>", 40},
    };
    for (const auto& row : rows) {
        const std::string path = dir.Write("ids.xml", row.text);
        XMLDeviceInfo file;
        ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
        int next = 0;
        // The stored number is compared only when there is one to read; the id given by AddDevice
        // is checked for each row.
        if (file.GetGlobalId(next) == store::kOk) {
            EXPECT_EQ(row.nextId, next) << row.text;
        }
        DEVICE_INFO device;
        file.AddDevice(device);
        EXPECT_EQ(row.nextId, device.ID) << row.text;
    }
}

TEST(XMLDeviceInfo, AFileHoldingTheLargestIdLeavesNoIdToAdd)
{
    ScratchDir dir;
    // This is the largest int, so one more would overflow. The add returns null and leaves the
    // struct's id at 0. Groups draw on the same counter and are refused too.
    const std::string path = dir.Write("ids.xml", "<DeviceInfo><Device ID=\"2147483647\" /></DeviceInfo>");
    XMLDeviceInfo file;
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    DEVICE_INFO device;
    EXPECT_EQ(nullptr, file.AddDevice(device));
    EXPECT_EQ(0, device.ID);
    ORG_INFO org = Org(0, 0, "G");
    EXPECT_EQ(nullptr, file.AddOrg(org));
    DEVICE_INFO named;
    named.ID = 9;
    EXPECT_NE(nullptr, file.AddDevice(named)) << "a record that brings its own id needs none";
}

TEST(XMLDeviceInfo, BrokenFileIsKeptAsBad)
{
    ScratchDir dir;
    // The text breaks off inside a tag, so it cannot be parsed.
    const std::string broken = "<GlobalID ID=\"3\" /><DeviceInfo><Device ID=\"1\" ";
    const std::string path = dir.Write("data.xml", broken);
    XMLDeviceInfo file;
    file.SetDetailMode(true);
    EXPECT_EQ(store::kFileError, file.LoadFile(path.c_str()));
    EXPECT_EQ(broken, storetest::ReadAll(path + userfile::kKeptSuffix));

    DEVICE_INFO device = Device("New", "10.0.0.9", 1, 0);
    // After the failed load the store can still start a new list. The save may replace the broken
    // file because its bytes were put aside first, and it must not touch that copy.
    ASSERT_NE(nullptr, file.AddDevice(device));
    ASSERT_EQ(store::kOk, file.saveFile());
    EXPECT_EQ(broken, storetest::ReadAll(path + userfile::kKeptSuffix));
    TiXmlDocument saved;
    EXPECT_TRUE(saved.LoadFile(path.c_str()));
}

// What a start and a close without a change leave of a file that did not load: the file as it
// was, and its bytes kept once, however often the program starts.
TEST(XMLDeviceInfo, AFileThatDidNotLoadOutlivesStartsAndClosesWithoutAChange)
{
    // The folder flag puts a directory at the path instead of a file. keptCopy is false for the
    // empty file and the folder, which have no content to keep.
    struct Row {
        const char* kind;
        std::string bytes;
        bool folder;
        bool keptCopy;
    };
    // The binary row gives its length, 6, because the literal starts with a zero byte and would
    // otherwise make an empty string.
    const Row rows[] = {
        {"truncated", "<GlobalID ID=\"3\" /><DeviceInfo><Device ID=\"1\" DevName=\"Gate", false, true},
        {"binary", std::string("\x00\x01\xfe\xff<\x00", 6), false, true},
        {"garbled", "<DeviceInfo><Device ID=\"1\"></Org></DeviceInfo>", false, true},
        {"empty", "", false, false},
        {"a folder", "", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ScratchDir dir;
        const std::string path = row.folder ? dir.Path("data.xml") : dir.Write("data.xml", row.bytes);
        if (row.folder)
            ::mkdir(path.c_str(), 0755);
        // Each round stands for one program start. ForgetAll drops what the process remembers
        // about troubled files, so the second round has to report the trouble afresh.
        for (int start = 0; start < 2; ++start) {
            userfile::ForgetAll();
            XMLDeviceInfo file;
            file.SetDetailMode(true);
            EXPECT_EQ(store::kFileError, file.LoadFile(path.c_str()));
            EXPECT_NE(store::kOk, file.saveFile()) << "the close wrote over it";
            // The failed load and the refused save concern the same file and must be told as one
            // trouble, not two.
            const auto told = userfile::TakeNewTroubles();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].path, path);
        }
        if (!row.folder)
            EXPECT_EQ(storetest::ReadAll(path), row.bytes);
        EXPECT_EQ(storetest::Exists(path + userfile::kKeptSuffix), row.keptCopy);
        if (row.keptCopy)
            EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), row.bytes);
        // The second round meets the same bytes that are already kept, so it must not add a
        // numbered copy.
        EXPECT_FALSE(storetest::Exists(path + userfile::kKeptSuffix + ".2"));
    }
}

TEST(XMLDeviceInfo, AFileTheUserMayNotReadIsNeverWrittenOver)
{
    ScratchDir dir;
    const std::string devices = "<DeviceInfo><Device ID=\"1\" /></DeviceInfo>";
    const std::string path = dir.Write("data.xml", devices);
    // Mode 0 does not stop root from reading a file, so the folder is given to an ordinary user
    // and the store runs as that user.
    ASSERT_TRUE(testsupport::GiveToWorkUser(dir.Path("")));
    ::chmod(path.c_str(), 0);
    // The lambda reports by number: 1 if the load did not fail as expected, 2 if the save went
    // through, 3 if there was not exactly one trouble, and 0 if all held.
    const int result = testsupport::RunAsWorkUser([&path] {
        userfile::ForgetAll();
        XMLDeviceInfo file;
        file.SetDetailMode(true);
        if (file.LoadFile(path.c_str()) != store::kFileError)
            return 1;
        // Not even a change of the user's replaces what could not be read.
        DEVICE_INFO device = Device("New", "10.0.0.9", 1, 0);
        file.AddDevice(device);
        if (file.saveFile() == store::kOk)
            return 2;
        return userfile::TakeNewTroubles().size() == 1 ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(storetest::ReadAll(path), devices);
}

TEST(XMLDeviceInfo, ResultCodes)
{
    // Without a document, calls answer with a code or null: kNoPath when the path is absent or too
    // long, kRefused when there is nothing to read or remove.
    XMLDeviceInfo file;
    EXPECT_EQ(store::kNoPath, file.LoadFile(""));
    EXPECT_EQ(store::kNoPath, file.LoadFile(nullptr));
    EXPECT_EQ(store::kNoPath, file.LoadFile(std::string(300, 'x').c_str()));
    EXPECT_EQ(store::kNoPath, file.saveFile());
    int id = 0;
    EXPECT_EQ(store::kRefused, file.GetGlobalId(id));
    EXPECT_EQ(store::kRefused, file.RemoveDevice(1));
    EXPECT_EQ(store::kRefused, file.RemoveVideo(1, 2, 3));
    DEVICE_INFO device;
    EXPECT_EQ(store::kRefused, file.FirstDevice(device));
    EXPECT_EQ(nullptr, file.UpdateDevice(1, device));

    ScratchDir dir;
    // Here the GlobalID element exists but has no ID attribute. That gives kNoNumber, while a
    // store with no document gave kRefused above.
    const std::string path = dir.Write("g.xml", "<GlobalID /><DeviceInfo />");
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    EXPECT_EQ(store::kNoNumber, file.GetGlobalId(id));
    EXPECT_EQ(store::kFileError, file.LoadFile(dir.Path("missing/none.xml").c_str()));
}

TEST(XMLDeviceInfo, ReadDeviceStopsAtTheFirstMissingAttribute)
{
    ScratchDir dir;
    const std::string path = dir.Write("data.xml",
        "<DeviceInfo>"
        "<Device ID=\"4\" bIp=\"1\" DevName=\"Half\" Adress=\"a\" Port=\"81\" TotalChannel=\"2\" DigitChannel=\"1\" AlarmChannel=\"3\" DevFac=\"7\" DevType=\"2\" />"
        "<Device ID=\"5\" bIp=\"0\" Port=\"82\" TotalChannel=\"1\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"1\" DevType=\"1\" OrgID=\"0\" PassWord=\"legacy\" />"
        "</DeviceInfo>");
    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));

    DEVICE_INFO device;
    ASSERT_EQ(store::kOk, file.FirstDevice(device));  // handed out although incomplete
    EXPECT_EQ(4, device.ID);
    EXPECT_EQ(81, device.Port);
    EXPECT_EQ(2, device.TotalChannel);
    EXPECT_EQ(1, device.DigitChannel);
    EXPECT_EQ(3, device.AlarmChannel);
    // Fields are not read in file order. The id, port and channel counts are filled, then the
    // missing OrgID ends the read, so bIp, DevFac and DevName stay at their defaults although the
    // element has 1, 7 and "Half".
    EXPECT_EQ(0, device.bIp);
    EXPECT_EQ(0, device.DevFac);
    EXPECT_STREQ("", device.DevName);
    // Device 4 is reached as the neighbour before device 5. Reading its element directly returns
    // the kNoNumber that FirstDevice does not pass on.
    const TiXmlElement* incomplete = file.FindDeviceNode(5)->PreviousSibling()->ToElement();
    EXPECT_EQ(store::kNoNumber, file.ReadDevice(incomplete, device));

    // An incomplete read leaves the remaining fields alone, so values of the previous device could
    // linger without this.
    device.Clear();
    ASSERT_EQ(store::kOk, file.NextDevice(device));
    EXPECT_STREQ("legacy", device.PassWord) << "an unmarked password is taken as it is";
    EXPECT_EQ(store::kRefused, file.NextDevice(device));
    EXPECT_EQ(incomplete, file.FindDeviceNode(4)) << "the id alone finds an incomplete element";
    // Device 5 has no Adress attribute, which counts as an empty address when address and port are
    // looked up.
    EXPECT_TRUE(file.HasDeviceAddress("", 82));
}

TEST(XMLDeviceInfo, UpdatesKeepAttributeOrderAndDetail)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    XMLDeviceInfo file;
    file.LoadFile(path.c_str());
    file.SetDetailMode(true);
    DEVICE_INFO device = Device("Gate", "10.0.0.1", 8000, 0);
    file.AddDevice(device);

    // With detail mode off the update leaves the name alone, so the file still says "Gate"
    // although the struct says "Other". The attribute order must hold as well, with ID first and
    // OrgID last.
    file.SetDetailMode(false);
    DEVICE_INFO changed = Device("Other", "10.9.9.9", 1, 0);
    changed.ID = device.ID;
    ASSERT_NE(nullptr, file.UpdateDevice(device.ID, changed));  // saves at once
    EXPECT_FALSE(file.HasUnsavedChanges());
    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(path.c_str()));
    const TiXmlElement* element = saved.FirstChildElement("DeviceInfo")->FirstChildElement("Device");
    EXPECT_STREQ("Gate", element->Attribute("DevName"));
    EXPECT_STREQ("ID", element->FirstAttribute()->Name());
    EXPECT_STREQ("OrgID", element->LastAttribute()->Name());

    // This id is given, not assigned, and UpdateOrg later finds the group by it. No group has id
    // 99, so that update returns null.
    ORG_INFO org = Org(3, 0, "Area");
    file.AddOrg(org);
    CopyFixedText(org.OrgName, "Renamed");
    EXPECT_NE(nullptr, file.UpdateOrg(org));
    EXPECT_EQ(nullptr, file.UpdateOrg(Org(99, 0, "x")));
    EXPECT_STREQ("Renamed", file.FindOrgNode(3)->Attribute("OrgName"));
}

TEST(XMLDeviceInfo, ADeviceLackingADetailIsEditedAndRemovedByItsId)
{
    ScratchDir dir;
    // Both devices lack attributes that a full read needs. They still have to be found by id, or
    // they could be neither completed nor removed.
    const std::string path = dir.Write("data.xml",
        "<DeviceInfo><Device ID=\"7\" DevName=\"Old\" /><Device ID=\"8\" bIp=\"0\" /></DeviceInfo>");
    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    DEVICE_INFO read;
    ASSERT_EQ(store::kOk, file.FirstDevice(read));
    EXPECT_EQ(7, read.ID);

    DEVICE_INFO changed = Device("New", "10.0.0.7", 8000, 0);
    changed.ID = 7;
    ASSERT_NE(nullptr, file.UpdateDevice(7, changed));  // saves at once
    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(path.c_str()));
    EXPECT_STREQ("New", saved.FirstChildElement("DeviceInfo")->FirstChildElement("Device")->Attribute("DevName"));

    EXPECT_EQ(store::kOk, file.RemoveDevice(8));
    EXPECT_EQ(nullptr, file.FindDeviceNode(8));
}

// Ids handed out by the device iteration, in order.
std::vector<int> IteratedIds(XMLDeviceInfo& file)
{
    std::vector<int> ids;
    DEVICE_INFO device;
    for (int more = file.FirstDevice(device); more == store::kOk; more = file.NextDevice(device)) {
        ids.push_back(device.ID);
        // Keeps an id from one step from showing up again in the list if the next step fills none.
        device.Clear();
    }
    return ids;
}

TEST(XMLDeviceInfo, AnElementWithoutIdNamesNoDevice)
{
    // ids is what the iteration should give. Elements without an ID are stepped over, even several
    // in a row at the end, and a real id 0 must not be confused with a missing one.
    struct Row {
        const char* what;
        const char* devices;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {"alone", "<Device DevName=\"Ghost\" />", {}},
        {"before a device 0", "<Device DevName=\"Ghost\" /><Device ID=\"0\" DevName=\"Zero\" />", {0}},
        {"between devices", "<Device ID=\"1\" /><Device /><Device ID=\"3\" />", {1, 3}},
        {"several at the end", "<Device ID=\"2\" /><Device /><Device Port=\"1\" />", {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir;
        const std::string path = dir.Write("data.xml", std::string("<DeviceInfo>") + row.devices + "</DeviceInfo>");
        XMLDeviceInfo file;
        file.SetDetailMode(false);
        ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
        EXPECT_EQ(row.ids, IteratedIds(file));
    }
}

TEST(XMLDeviceInfo, DeviceZeroIsEditedAndRemovedOnlyAsItsOwnElement)
{
    ScratchDir dir;
    // Both elements carry the same numeric attributes, so the ID is what decides which of them is
    // device 0.
    const std::string details = "bIp=\"0\" Port=\"1\" TotalChannel=\"1\" DigitChannel=\"0\" AlarmChannel=\"0\" "
                                "DevFac=\"9\" DevType=\"1\" OrgID=\"0\"";
    const std::string path = dir.Write("data.xml", "<DeviceInfo><Device DevName=\"Ghost\" " + details +
                                                       " /><Device ID=\"0\" DevName=\"Zero\" " + details +
                                                       " /></DeviceInfo>");
    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    DEVICE_INFO read;
    ASSERT_EQ(store::kOk, file.FirstDevice(read));
    EXPECT_STREQ("Zero", read.DevName) << "device 0 is read from its own element";
    DEVICE_INFO changed = Device("Renamed", "10.0.0.9", 8000, 0);
    changed.ID = 0;
    ASSERT_NE(nullptr, file.UpdateDevice(0, changed));
    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(path.c_str()));
    const TiXmlElement* first = saved.FirstChildElement("DeviceInfo")->FirstChildElement("Device");
    EXPECT_STREQ("Ghost", first->Attribute("DevName")) << "the element without an id is kept as it was";
    EXPECT_EQ(nullptr, first->Attribute("ID"));
    EXPECT_STREQ("Renamed", first->NextSiblingElement("Device")->Attribute("DevName"));

    EXPECT_EQ(store::kOk, file.RemoveDevice(0));
    EXPECT_EQ(store::kRefused, file.RemoveDevice(0)) << "the element without an id is not device 0";
    EXPECT_EQ(nullptr, file.UpdateDevice(0, changed));
}

TEST(XMLDeviceInfo, ARemovalNeverLeavesTheIterationOnAnElementWithoutId)
{
    ScratchDir dir;
    const std::string path =
        dir.Write("data.xml", "<DeviceInfo><Device ID=\"1\" /><Device ID=\"3\" /><Device /></DeviceInfo>");
    XMLDeviceInfo file;
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));
    DEVICE_INFO device;
    // After device 1 is handed out, the cursor already stands on device 3. Removing 3 must move
    // it, or it would point at a deleted element, and the new position has to be checked for an id
    // before it is used.
    ASSERT_EQ(store::kOk, file.FirstDevice(device));
    EXPECT_EQ(1, device.ID);
    ASSERT_EQ(store::kOk, file.RemoveDevice(3));  // the cursor moves on to the element without id
    EXPECT_EQ(store::kRefused, file.NextDevice(device));
}

TEST(XMLDeviceInfo, RemovingElements)
{
    ScratchDir dir;
    // Group 0 contains 5 and 6, and group 5 contains 7. Devices 1 to 4 belong to groups 5, 7, 6
    // and 0 in that order.
    const std::string path = dir.Write("data.xml",
        "<GlobalID ID=\"20\" />"
        "<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"R\">"
        "<Org ID=\"5\" OrgID=\"0\" OrgName=\"A\"><Org ID=\"7\" OrgID=\"5\" OrgName=\"B\" /></Org>"
        "<Org ID=\"6\" OrgID=\"0\" OrgName=\"C\" /></Org></OrgInfo>"
        "<DeviceInfo><Device ID=\"1\" OrgID=\"5\" /><Device ID=\"2\" OrgID=\"7\" /><Device ID=\"3\" OrgID=\"6\" /><Device ID=\"4\" OrgID=\"0\" /></DeviceInfo>"
        "<VideoChannelInfo><Video ID=\"1\" ChannelNo=\"0\" OrgID=\"9\" /><Video ID=\"1\" ChannelNo=\"1\" OrgID=\"9\" /><Video ID=\"1\" ChannelNo=\"2\" OrgID=\"9\" /></VideoChannelInfo>");
    XMLDeviceInfo file;
    ASSERT_EQ(store::kOk, file.LoadFile(path.c_str()));

    // The arguments are device id, group id and channel number. The three videos differ only in
    // the channel number, so the survivors show that all of the key is compared.
    EXPECT_EQ(store::kOk, file.RemoveVideo(1, 9, 1));
    EXPECT_TRUE(file.HasVideo(1, 9, 0));
    EXPECT_FALSE(file.HasVideo(1, 9, 1));
    EXPECT_TRUE(file.HasVideo(1, 9, 2));

    // With true the group goes too, along with its subgroups and their devices: group 7 and
    // devices 1 and 2 disappear with 5, while device 3 in group 6 stays.
    EXPECT_EQ(store::kOk, file.RemoveOrg(5, true));
    EXPECT_EQ(nullptr, file.FindOrgNode(5));
    EXPECT_EQ(nullptr, file.FindOrgNode(7));
    EXPECT_EQ(nullptr, file.FindDeviceNode(1));
    EXPECT_EQ(nullptr, file.FindDeviceNode(2));
    EXPECT_NE(nullptr, file.FindDeviceNode(3));

    // With false the group itself stays and only its content goes: group 6 with device 3, and
    // device 4 directly in group 0.
    EXPECT_EQ(store::kOk, file.RemoveOrg(0, false));
    EXPECT_NE(nullptr, file.FindOrgNode(0));
    EXPECT_EQ(nullptr, file.FindOrgNode(6));
    EXPECT_EQ(nullptr, file.FindDeviceNode(3));
    EXPECT_EQ(nullptr, file.FindDeviceNode(4));
    // These removals only mark the document as changed, whereas UpdateDevice saves at once.
    EXPECT_TRUE(file.HasUnsavedChanges());
}

TEST(XMLDeviceInfo, SaverWritesSoonOrAfterThirtyTicks)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    XMLDeviceInfo file;
    file.LoadFile(path.c_str());
    EXPECT_EQ(1, file.CheckSave()) << "nothing to save";

    DEVICE_INFO device = Device("Gate", "10.0.0.1", 1, 0);
    file.AddDevice(device);
    // An ordinary change waits: ticks 1 to 29 return 1 and write nothing, and tick 30 writes and
    // returns 0. Changes made in between share one save.
    for (int tick = 1; tick < kDeviceSaveTicks; ++tick)
        ASSERT_EQ(1, file.CheckSave()) << tick;
    EXPECT_FALSE(storetest::Exists(path));
    EXPECT_EQ(0, file.CheckSave()) << "the thirtieth tick saves";
    EXPECT_TRUE(storetest::Exists(path));
    EXPECT_FALSE(file.HasUnsavedChanges());

    // A requested save does not wait for thirty ticks. The result is 1, the same as when there is
    // nothing to save, so HasUnsavedChanges is the call that tells the outcome.
    file.SaveSoon();
    EXPECT_EQ(1, file.CheckSave());
    EXPECT_FALSE(file.HasUnsavedChanges());
}

TEST(XMLDeviceInfo, FailedSaveStaysMarked)
{
    ScratchDir dir;
    XMLDeviceInfo file;
    // The folder does not exist, so saves to this path fail.
    file.LoadFile(dir.Path("no-folder/data.xml").c_str());
    DEVICE_INFO device = Device("Gate", "10.0.0.1", 1, 0);
    file.AddDevice(device);
    file.SaveSoon();
    EXPECT_EQ(store::kFileError, file.saveFile());
    // The tick meets the same failure. The mark has to outlast both attempts, or the change would
    // never be tried again.
    file.CheckSave();
    EXPECT_TRUE(file.HasUnsavedChanges());
}

TEST(XMLDeviceInfo, SaverThreadWritesASaveSoonAndStops)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    XMLDeviceInfo file;
    file.LoadFile(path.c_str());
    // From here on the saver thread works on the same store as the test.
    file.start();
    DEVICE_INFO device = Device("Gate", "10.0.0.1", 1, 0);
    file.AddDevice(device);
    file.SaveSoon();
    // Waits at most 500 times 10 ms, about five seconds, so a thread that never saves fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && file.HasUnsavedChanges(); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(file.HasUnsavedChanges());
    // The thread must have ended when Stop returns, because the store is destroyed at the end of
    // the test and a QThread may not be running then.
    file.Stop();
    EXPECT_TRUE(file.isFinished());
    EXPECT_TRUE(storetest::Exists(path));
}

// A writer killed in the middle of its saves leaves the old or the new file, never a torn one.
TEST(XMLDeviceInfo, KilledWriterNeverLeavesATornFile)
{
    ScratchDir dir;
    const std::string path = dir.Path("data.xml");
    {
        // Leaves one device in the file, the base of 1 in the count check at the end.
        XMLDeviceInfo file;
        file.LoadFile(path.c_str());
        DEVICE_INFO device = Device("Old", "10.0.0.1", 1, 0);
        file.AddDevice(device);
        ASSERT_EQ(store::kOk, file.saveFile());
    }
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child adds 2000 devices before its first save and then saves without a pause, so the
        // kill is likely to land inside a save. Its last loop has no exit, which keeps the child
        // from running on into the rest of the test program.
        if (child == 0) {
            XMLDeviceInfo file;
            file.SetDetailMode(true);
            file.LoadFile(path.c_str());
            for (int i = 0; i < 2000; ++i) {
                DEVICE_INFO device = Device("New", "10.0.1.1", 1000 + i, 0);
                file.AddDevice(device);
            }
            for (;;)
                file.saveFile();
        }
        ::usleep(20000 + round * 7000);
        ::kill(child, SIGKILL);
        // The delay before the kill grows by 7 ms a round, from 20 ms to 69 ms, to hit different
        // moments. Waiting for the child makes sure that it no longer writes when the file is
        // read.
        int status = 0;
        ::waitpid(child, &status, 0);

        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(path.c_str())) << "round " << round;
        const TiXmlElement* list = doc.FirstChildElement("DeviceInfo");
        ASSERT_NE(nullptr, list);
        int count = 0;
        for (const TiXmlElement* e = list->FirstChildElement("Device"); e != nullptr; e = e->NextSiblingElement("Device"))
            ++count;
        // A complete file holds the first device plus 2000 for each round that got a save through,
        // such as 1, 2001 or 4001. A cut-off list of 1500 would give 1499 % 2000 = 1499 and fail.
        EXPECT_EQ(0, (count - 1) % 2000) << count;
    }
}

}  // namespace
