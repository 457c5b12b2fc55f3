/*
 * Writes small XML texts into a scratch folder, loads them into the user list or a single user's
 * record, edits the objects and compares what is left in memory or saved back. Lists and device
 * sets are flattened into strings first, so one vector comparison checks both content and order.
 * Load and save results are checked against the store codes, while the walks run for as long as
 * they get 0. The broken inputs at the end fix how much of the old and new data survives a failed
 * load.
 */
#include "app/core/util/UserFileRule.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"
#include "tests/app/store/StoreTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using storetest::ScratchDir;

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Leaves UserID alone, because AddUser assigns the id and writes it back into the entry. The name
// is copied without a length check, so it must fit UserName with its terminating zero.
USER_LIST_ITEM Entry(const char* name)
{
    USER_LIST_ITEM entry;
    std::strcpy(entry.UserName, name);
    return entry;
}

// Gives "id:name" strings in walk order, so user 2 named b becomes "2:b". The false passed to
// NextUser means that nothing is erased on the way. An empty list ends the loop at once and gives
// an empty vector.
std::vector<std::string> Names(CXmlUserList& list)
{
    std::vector<std::string> out;
    USER_LIST_ITEM entry;
    for (int r = list.FirstUser(entry); r == 0; r = list.NextUser(entry, false))
        out.push_back(std::to_string(entry.UserID) + ":" + entry.UserName);
    return out;
}

// Both texts must fit their fields, as no length is checked here.
USER_DEVICE_ITEM Device(const char* name, const char* ip, int port, int type, int id)
{
    USER_DEVICE_ITEM device;
    std::strcpy(device.DeviceName, name);
    std::strcpy(device.DeviceIP, ip);
    device.DevicePort = port;
    device.DeviceType = type;
    device.ID = id;
    return device;
}

// Only address and port are compared; name, type and ID are not. The format matches the "ip:port"
// text that RemoveDevice takes.
std::vector<std::string> Devices(CXmlUserInfo& info)
{
    std::vector<std::string> out;
    USER_DEVICE_ITEM device;
    for (int r = info.FirstDevice(device); r == 0; r = info.NextDevice(device))
        out.push_back(std::string(device.DeviceIP) + ":" + std::to_string(device.DevicePort));
    return out;
}

}  // namespace

// The file lists id 3 before id 1 and has its counter at 5. Carol gets 5 from the counter, not 4
// from the highest id plus one, and the saved file holds the users as 1, 3, 5 with the counter at
// 6. The ampersand must be escaped again on saving.
TEST(XmlUserList, RoundTripAddsAfterGlobalIdAndWritesInIdOrder)
{
    ScratchDir dir;
    const std::string path = dir.Write("userlist.xml", std::string(kDecl) +
        "<Userinfo><GlobalID ID=\"5\"/><User UserID=\"3\" UserName=\"b&amp;o\"/>"
        "<User UserID=\"1\" UserName=\"admin\"/></Userinfo>");
    CXmlUserList list;
    ASSERT_EQ(list.LoadFile(path.c_str()), store::kOk);
    USER_LIST_ITEM carol = Entry("carol");
    // On success AddUser returns the new id, not a status code.
    EXPECT_EQ(list.AddUser(carol), 5);
    EXPECT_EQ(carol.UserID, 5);
    ASSERT_EQ(list.SaveFile(path.c_str()), store::kOk);
    EXPECT_TRUE(storetest::SameXml(path, "<Userinfo><GlobalID ID=\"6\"/><User UserID=\"1\" UserName=\"admin\"/>"
                                         "<User UserID=\"3\" UserName=\"b&amp;o\"/>"
                                         "<User UserID=\"5\" UserName=\"carol\"/></Userinfo>"));
}

TEST(XmlUserList, CounterIsRaisedPastTheHighestIdAndRepeatedIdsKeepTheLater)
{
    // After a load the next id is the larger of the stored counter and the highest id plus one.
    // With a counter of 2 and a user 7 that gives 8, and with neither present it gives 1. In the
    // last row both users have id 2, so b replaces a.
    const struct {
        const char* body;
        int nextId;
        std::vector<std::string> names;
    } cases[] = {
        {"<Userinfo><User UserID=\"1\" UserName=\"a\"/></Userinfo>", 2, {"1:a"}},
        {"<Userinfo/>", 1, {}},
        {"<Userinfo><GlobalID ID=\"2\"/><User UserID=\"7\" UserName=\"a\"/></Userinfo>", 8, {"7:a"}},
        {"<Userinfo><User UserID=\"2\" UserName=\"a\"/><User UserID=\"2\" UserName=\"b\"/></Userinfo>", 3,
         {"2:b"}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir.Write("userlist.xml", c.body);
        CXmlUserList list;
        ASSERT_EQ(list.LoadFile(path.c_str()), store::kOk) << c.body;
        EXPECT_EQ(list.NextUserId(), c.nextId) << c.body;
        EXPECT_EQ(Names(list), c.names) << c.body;
        // The id really handed out must be the one NextUserId announced.
        USER_LIST_ITEM fresh = Entry("fresh");
        EXPECT_EQ(list.AddUser(fresh), c.nextId) << "an id in use was handed out again";
    }
}

TEST(XmlUserList, NamesAreUniqueWithoutCaseButRemovedByExactName)
{
    CXmlUserList list;
    USER_LIST_ITEM admin = Entry("Admin");
    ASSERT_EQ(list.AddUser(admin), 1);
    USER_LIST_ITEM again = Entry("aDMIN");
    EXPECT_EQ(list.AddUser(again), store::kRefused);
    // A refused add must not use up an id, so the counter still stands at 2.
    EXPECT_EQ(list.NextUserId(), 2);
    EXPECT_EQ(list.RemoveUserByName("admin"), store::kRefused);
    EXPECT_EQ(list.RemoveUserByName("Admin"), store::kOk);
    // The removal by name already took the entry out, so its id no longer finds anything.
    EXPECT_EQ(list.RemoveUserById(1), store::kRefused);
    USER_LIST_ITEM found;
    EXPECT_EQ(list.FindUserById(1, found), store::kRefused);
}

TEST(XmlUserList, WalkErasingTheLastEntryEndsAndRestarts)
{
    CXmlUserList list;
    for (const char* name : {"a", "b", "c"}) {
        USER_LIST_ITEM entry = Entry(name);
        list.AddUser(entry);
    }
    USER_LIST_ITEM entry;
    ASSERT_EQ(list.FirstUser(entry), 0);
    // Passing true erases the entry the walk stands on and then moves to the one after it.
    ASSERT_EQ(list.NextUser(entry, true), 0);  // erases a, stands on b
    EXPECT_STREQ(entry.UserName, "b");
    ASSERT_EQ(list.NextUser(entry, false), 0);
    // The refusal here only says that there is no further entry. The erase itself still took
    // place, which the list of names below confirms.
    EXPECT_EQ(list.NextUser(entry, true), store::kRefused);  // erases c
    EXPECT_EQ(list.NextUser(entry, false), store::kRefused);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"2:b"}));

    // Clone hands over a heap object that the caller must free, hence the unique_ptr.
    std::unique_ptr<CXmlUserList> copy(list.Clone());
    EXPECT_EQ(Names(*copy), (std::vector<std::string>{"2:b"}));
    // The copy takes the counter along with the entries. Ids 1 to 3 were handed out, so 4 comes
    // next although only user 2 is left.
    EXPECT_EQ(copy->NextUserId(), 4);
}

TEST(XmlUserInfo, RoundTripWritesUnsignedIdsAndSignedNumbers)
{
    ScratchDir dir;
    const std::string path = dir.Write("userinfo.xml", std::string(kDecl) +
        "<Userinfo UserName=\"bob\" PicturePath=\"/p/b.png\" UserPhone=\"12\" UserPassword=\"&lt;x&gt;\" "
        "UserID=\"4294967295\" UserType=\"-1\" UserPower=\"255\">"
        "<UserDevice DeviceName=\"gate\" DeviceIP=\"10.0.0.5\" DeviceType=\"-2\" DevicePort=\"8000\" ID=\"7\"/>"
        "<UserDevice DeviceName=\"hall\" DeviceIP=\"10.0.0.5\" DeviceType=\"1\" DevicePort=\"9000\" ID=\"8\"/>"
        "</Userinfo>");
    CXmlUserInfo info;
    ASSERT_EQ(info.LoadFile(path.c_str()), store::kOk);
    // The file stores the user id as unsigned, so 4294967295 is -1 in a 32-bit int and must be
    // written back as 4294967295. The user and device types keep their minus sign in the file.
    EXPECT_EQ(info.UserID, -1);
    EXPECT_STREQ(info.UserPassword, "<x>");
    // Loading keeps two devices with one address and different ports, although AddDevice refuses
    // such a pair.
    EXPECT_EQ(Devices(info), (std::vector<std::string>{"10.0.0.5:8000", "10.0.0.5:9000"}));
    // Saving under another name makes sure the comparison reads new output and not the file that
    // was loaded.
    const std::string out = dir.Path("out.xml");
    ASSERT_EQ(info.SaveFile(out.c_str()), store::kOk);
    EXPECT_TRUE(storetest::SameXml(out,
        "<Userinfo UserName=\"bob\" PicturePath=\"/p/b.png\" UserPhone=\"12\" UserPassword=\"&lt;x&gt;\" "
        "UserID=\"4294967295\" UserType=\"-1\" UserPower=\"255\">"
        "<UserDevice DeviceName=\"gate\" DeviceIP=\"10.0.0.5\" DeviceType=\"-2\" DevicePort=\"8000\" ID=\"7\"/>"
        "<UserDevice DeviceName=\"hall\" DeviceIP=\"10.0.0.5\" DeviceType=\"1\" DevicePort=\"9000\" ID=\"8\"/>"
        "</Userinfo>"));
}

TEST(XmlUserInfo, DeviceEdits)
{
    CXmlUserInfo info;
    EXPECT_EQ(info.AddDevice(Device("a", "10.0.0.5", 8000, 1, 1)), 0);
    // The address alone decides: another port, name and ID do not make the device acceptable.
    EXPECT_EQ(info.AddDevice(Device("b", "10.0.0.5", 9000, 1, 2)), store::kRefused);
    EXPECT_EQ(info.AddDevice(Device("b", "10.0.0.6", 9000, 1, 2)), 0);
    EXPECT_EQ(info.AddDevice(Device("c", "10.0.0.7", 7000, 1, 3)), 0);
    EXPECT_EQ(info.UpdateDevice(Device("c2", "10.0.0.7", 7001, 2, 3)), 0);
    // ID 1 exists, yet the update is refused because no device has this address. A matching ID is
    // therefore not enough to pick the device to change.
    EXPECT_EQ(info.UpdateDevice(Device("x", "10.9.9.9", 1, 1, 1)), store::kRefused);
    EXPECT_EQ(Devices(info), (std::vector<std::string>{"10.0.0.5:8000", "10.0.0.6:9000", "10.0.0.7:7001"}));

    // Removal by text needs address and port together. The repeated row shows that a device
    // already removed is refused.
    const struct {
        const char* text;
        int result;
    } removals[] = {{"10.0.0.5", store::kRefused}, {"10.0.0.5:8000", 0}, {"10.0.0.5:8000", store::kRefused}};
    for (const auto& r : removals)
        EXPECT_EQ(info.RemoveDevice(r.text), r.result) << r.text;
    EXPECT_EQ(info.RemoveDeviceById(3), 0);
    EXPECT_EQ(info.RemoveDeviceById(3), store::kRefused);
    EXPECT_EQ(Devices(info), (std::vector<std::string>{"10.0.0.6:9000"}));

    CXmlUserInfo copy;
    EXPECT_EQ(copy.CopyFrom(nullptr), store::kRefused);
    EXPECT_EQ(copy.CopyFrom(&info), 0);
    // Clearing the source after the copy proves that the copy has a device list of its own.
    info.ClearDevices();
    EXPECT_EQ(Devices(copy), (std::vector<std::string>{"10.0.0.6:9000"}));
}

TEST(XmlUserInfo, LongTextsAreCutAtACharacterBoundary)
{
    ScratchDir dir;
    std::string phone;
    for (int i = 0; i < 70; ++i)
        phone += "\xc3\xa9";  // 140 bytes of two-byte characters
    const std::string path = dir.Write("userinfo.xml", "<Userinfo UserName=\"u\" PicturePath=\"\" UserPhone=\"" + phone +
                                                           "\" UserPassword=\"\" UserID=\"1\" UserType=\"0\" UserPower=\"0\"/>");
    CXmlUserInfo info;
    ASSERT_EQ(info.LoadFile(path.c_str()), 0);
    // The 126 bytes are 63 whole characters. Cutting at 127 would leave the first half of the 64th
    // and make the text invalid UTF-8.
    EXPECT_EQ(std::string(info.UserPhone), phone.substr(0, 126));
}

TEST(XmlUsers, BrokenFilesGiveTheirCodeKeepACopyAndWhatWasReadBefore)
{
    // A file that does not parse leaves the old list in place. One that parses drops the old users
    // first, even with the wrong root, and keeps those read before the fault. The counter stays at
    // 10 unless the file gives its own: in the last row it is set to 1, then raised to 6 by user
    // 5.
    const struct {
        const char* text;
        int result;
        std::vector<std::string> names;
        int nextId;
    } lists[] = {
        {"<Userinfo><User UserID=\"1\" UserName=\"a\"/>", store::kFileError, {"9:old"}, 10},
        {"<Users/>", store::kNoRoot, {}, 10},
        {"<Userinfo><GlobalID/></Userinfo>", store::kNoNumber, {}, 10},
        {"<Userinfo><User UserID=\"1\" UserName=\"a\"/><User UserName=\"b\"/></Userinfo>", store::kNoNumber,
         {"1:a"}, 10},
        {"<Userinfo><User UserID=\"1\" UserName=\"a\"/><User UserID=\"2\"/></Userinfo>", store::kNoText, {"1:a"},
         10},
        // The counter rises past the ids kept even when the walk stops early.
        {"<Userinfo><GlobalID ID=\"1\"/><User UserID=\"5\" UserName=\"a\"/><User UserName=\"b\"/></Userinfo>",
         store::kNoNumber, {"5:a"}, 6},
    };
    for (const auto& c : lists) {
        ScratchDir dir;
        const std::string path = dir.Write("userlist.xml", c.text);
        CXmlUserList list;
        USER_LIST_ITEM old = Entry("old");
        // Adding and removing in turn uses up ids 1 to 8, so "old" ends with id 9 and the counter
        // at 10. The removal also frees the name, which would otherwise be refused the next time.
        for (int i = 1; i < 9; ++i)
            list.AddUser(old), list.RemoveUserById(i);  // moves the counter on
        list.AddUser(old);
        EXPECT_EQ(list.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(Names(list), c.names) << c.text;
        EXPECT_EQ(list.NextUserId(), c.nextId) << c.text;
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }

    // These rows fix the order of reading. A missing text stops the load before the numbers are
    // stored, a missing number keeps those stored before it, and the name is taken over only when
    // the numbers are complete. The old devices go as soon as the file parses, and devices read
    // before a faulty one stay.
    const struct {
        const char* text;
        int result;
        int userId, userType;
        const char* name;
        std::vector<std::string> devices;
    } infos[] = {
        {"<Userinfo UserName=\"n\"", store::kFileError, 0, 0, "old", {"1.1.1.1:1"}},
        {"<Userinfo UserName=\"n\" PicturePath=\"\" UserPhone=\"\" UserPassword=\"\" UserID=\"4\" UserType=\"1\"/>",
         store::kNoNumber, 4, 1, "old", {}},
        {"<Userinfo UserName=\"n\" PicturePath=\"\" UserPassword=\"\" UserID=\"4\" UserType=\"1\" UserPower=\"1\"/>",
         store::kNoText, 0, 0, "old", {}},
        {"<Userinfo UserName=\"n\" PicturePath=\"\" UserPhone=\"\" UserPassword=\"\" UserID=\"4\" UserType=\"1\" "
         "UserPower=\"1\"><UserDevice DeviceName=\"a\" DeviceIP=\"2.2.2.2\" DeviceType=\"1\" DevicePort=\"2\" ID=\"1\"/>"
         "<UserDevice DeviceName=\"b\" DeviceType=\"1\" DevicePort=\"3\" ID=\"2\"/></Userinfo>",
         store::kNoText, 4, 1, "n", {"2.2.2.2:2"}},
    };
    for (const auto& c : infos) {
        ScratchDir dir;
        const std::string path = dir.Write("userinfo.xml", c.text);
        CXmlUserInfo info;
        // A name and a device are set beforehand so that the rows can tell old data from new.
        std::strcpy(info.UserName, "old");
        info.AddDevice(Device("d", "1.1.1.1", 1, 0, 1));
        EXPECT_EQ(info.LoadFile(path.c_str()), c.result) << c.text;
        EXPECT_EQ(info.UserID, c.userId) << c.text;
        EXPECT_EQ(info.UserType, c.userType) << c.text;
        EXPECT_STREQ(info.UserName, c.name) << c.text;
        EXPECT_EQ(Devices(info), c.devices) << c.text;
        EXPECT_EQ(storetest::ReadAll(path + userfile::kKeptSuffix), c.text);
    }

    CXmlUserList list;
    CXmlUserInfo info;
    ScratchDir dir;
    EXPECT_EQ(list.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(info.LoadFile(nullptr), store::kNoPath);
    EXPECT_EQ(list.SaveFile(nullptr), store::kNoPath);
    // Saving does not create the missing folder "none" but reports a file error.
    EXPECT_EQ(info.SaveFile(dir.Path("none/userinfo.xml").c_str()), store::kFileError);
}
