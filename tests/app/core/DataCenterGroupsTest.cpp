/*
 * Checks the tree of groups in CDataCenter together with what hangs on it: devices, the channel
 * lists of video groups, and the login and play states kept by device id. Several tests edit a
 * freshly loaded table, compare the result in memory, then save and read the file back with a
 * separate XMLDeviceInfo, so that memory and disk are both covered. Later tests load hand-written
 * lists to fix the rules for repeated ids, elements without an id and users other than the
 * administrator. The last one checks that edits are picked up by the saver's next check.
 */
#include "app/core/DataCenter.h"

#include "app/store/XMLDeviceInfo.h"

#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class DataCenterGroupsTest : public ::testing::Test {
protected:
    CDataCenter center;
    coretest::LoadedDataCenter loaded{center};

    QList<int> GroupIds()
    {
        QList<int> ids;
        ORG_INFO org;
        // Groups are copied into the caller's record, so unlike the devices below there is no
        // reference to release. The call returns 0 as long as it delivered a group.
        for (int more = center.FirstGroup(org); more == 0; more = center.NextGroup(org))
            ids.append(org.ID);
        return ids;
    }
    QList<int> DeviceIds()
    {
        QList<int> ids;
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
            ids.append(d->ID);
            d->Release();
        }
        return ids;
    }
    QList<int> ChildIds(int id)
    {
        ORG_INFO org;
        // An EXPECT, because ASSERT returns without a value and so works only in void functions.
        EXPECT_EQ(0, center.GetGroup(id, org));
        return org.ChildIds;
    }
    // The file as it is on disk after an immediate save.
    std::unique_ptr<XMLDeviceInfo> SavedFile()
    {
        // The save has to come first, since the new XMLDeviceInfo sees only what is on disk.
        EXPECT_EQ(0, center.SaveDeviceFile());
        auto file = std::make_unique<XMLDeviceInfo>();
        file->SetDetailMode(true);
        EXPECT_EQ(0, file->LoadFile(loaded.DeviceFile().toUtf8().constData()));
        return file;
    }
};

TEST_F(DataCenterGroupsTest, LoadsTheTree)
{
    // Iteration runs by ascending id, not by position in the tree, while ChildIds holds direct
    // children only: 9 sits below 7 and is not listed under 5.
    EXPECT_EQ((QList<int>{0, 5, 6, 7, 9, 20}), GroupIds());
    EXPECT_EQ((QList<int>{5, 6, 20}), ChildIds(0));
    EXPECT_EQ((QList<int>{7}), ChildIds(5));
    EXPECT_EQ((QList<int>{1, 2, 3, 4, 12}), DeviceIds());
    ORG_INFO org;
    EXPECT_EQ(-1, center.GetGroup(77, org));
}

TEST_F(DataCenterGroupsTest, DeletingAChainRemovesItsGroupsAndDevices)
{
    // Device 1 sits in group 5 itself and device 3 further down in group 9, so the states checked
    // afterwards cover both ends of the chain.
    center.SetDeviceState(1, 2);
    center.SetChannelPlayState(QStringLiteral("3:0"), CHANNEL_PLAY_STATE{1, 1, 1, 1});
    EXPECT_EQ(0, center.DeleteGroup(5, true));

    EXPECT_EQ((QList<int>{0, 6, 20}), GroupIds());
    // The parent's child list must lose 5 too, or it would name a group that is gone.
    EXPECT_EQ((QList<int>{6, 20}), ChildIds(0));
    EXPECT_EQ((QList<int>{4, 12}), DeviceIds());
    EXPECT_EQ(0, center.GetDeviceState(1));
    CHANNEL_PLAY_STATE state;
    EXPECT_FALSE(center.GetChannelPlayState(QStringLiteral("3:0"), state));

    auto file = SavedFile();
    EXPECT_EQ(nullptr, file->FindOrgNode(5));
    EXPECT_EQ(nullptr, file->FindOrgNode(9));
    EXPECT_NE(nullptr, file->FindOrgNode(6));
    for (int id : {1, 2, 3})
        EXPECT_EQ(nullptr, file->FindDeviceNode(id)) << id;
    EXPECT_NE(nullptr, file->FindDeviceNode(4));
}

TEST_F(DataCenterGroupsTest, DeletingTheRootKeepsItEmpty)
{
    EXPECT_EQ(0, center.DeleteGroup(0, true));
    EXPECT_EQ((QList<int>{0}), GroupIds());
    EXPECT_TRUE(ChildIds(0).isEmpty());
    EXPECT_TRUE(DeviceIds().isEmpty());
    // The video group's key stays with an empty list.
    int groupId = -1;
    // Starts with one entry, so an empty list afterwards proves that the call cleared it.
    QList<Video_Channel> channels{Video_Channel{}};
    EXPECT_EQ(0, center.FirstVideoGroup(groupId, channels));
    EXPECT_TRUE(channels.isEmpty());

    auto file = SavedFile();
    TiXmlElement* root = file->FindOrgNode(0);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->FirstChildElement("Org"));
    DEVICE_INFO device;
    EXPECT_EQ(-1, file->FirstDevice(device)) << device.ID;
    EXPECT_FALSE(file->HasVideo(1, 20, 0));
    EXPECT_FALSE(file->HasVideo(3, 20, 0));
}

TEST_F(DataCenterGroupsTest, AddUpdateAndFindGroups)
{
    // The comparison is case-sensitive, and the result is 1 or 0.
    EXPECT_EQ(1, center.GroupNameExists("Hall"));
    EXPECT_EQ(0, center.GroupNameExists("hall"));

    ORG_INFO added;
    added.OrgID = 5;
    CopyFixedText(added.OrgName, "Annex");
    // AddGroup returns the new id and also writes it into the caller's record; the parent given in
    // OrgID gets 30 appended to its children.
    EXPECT_EQ(30, center.AddGroup(added));
    EXPECT_EQ(30, added.ID);
    EXPECT_EQ((QList<int>{7, 30}), ChildIds(5));

    ORG_INFO renamed;
    ASSERT_EQ(0, center.GetGroup(30, renamed));
    CopyFixedText(renamed.OrgName, "Wing");
    renamed.OrgID = 6;  // the parent is not changed by an update
    EXPECT_EQ(0, center.UpdateGroup(renamed));
    ORG_INFO stored;
    ASSERT_EQ(0, center.GetGroup(30, stored));
    EXPECT_STREQ("Wing", stored.OrgName);
    EXPECT_EQ(5, stored.OrgID);

    // The record is both question and answer: OrgName goes in, and on a match ID comes back
    // filled.
    ORG_INFO search;
    CopyFixedText(search.OrgName, "Watch");
    EXPECT_TRUE(center.FindVideoGroupByName(search));
    EXPECT_EQ(20, search.ID);
    CopyFixedText(search.OrgName, "North");  // an area, not a video group
    EXPECT_FALSE(center.FindVideoGroupByName(search));

    auto file = SavedFile();
    TiXmlElement* element = file->FindOrgNode(30);
    ASSERT_NE(nullptr, element);
    EXPECT_STREQ("Wing", element->Attribute("OrgName"));
    ORG_INFO parent;
    // In the file the parent is the enclosing element, so this checks the nesting and not the
    // OrgID attribute of group 30.
    ASSERT_EQ(0, file->ReadOrg(element->Parent()->ToElement(), parent));
    EXPECT_EQ(5, parent.ID);
}

TEST_F(DataCenterGroupsTest, VideoGroupChannels)
{
    int groupId = -1;
    QList<Video_Channel> channels;
    ASSERT_EQ(0, center.FirstVideoGroup(groupId, channels));
    EXPECT_EQ(20, groupId);
    ASSERT_EQ(2, channels.size());  // the entry of the unknown device 99 was not kept
    EXPECT_EQ(1, channels.at(0).DevID);
    EXPECT_EQ(3, channels.at(1).DevID);
    // 20 is the only video group, so the next step already reports the end with -1.
    EXPECT_EQ(-1, center.NextVideoGroup(groupId, channels));

    Video_Channel extra{4, 20, 2};
    EXPECT_EQ(0, center.AddVideoGroupChannel(extra));
    // Adding the same channel again also returns 0 but stores nothing: 2 loaded entries plus 1
    // give the 3 counted below. An unknown group such as 77 gives -1.
    EXPECT_EQ(0, center.AddVideoGroupChannel(extra));
    EXPECT_EQ(-1, center.AddVideoGroupChannel(Video_Channel{4, 77, 2}));
    center.FirstVideoGroup(groupId, channels);
    EXPECT_EQ(3, channels.size());

    // The three entries go in two ways: those of devices 3 and 4 by their full key, that of device
    // 1 through a call that needs only the device id. The group must stay listed with no channels.
    center.DeleteVideoGroupChannel(3, 20, 0);
    center.DeleteDeviceVideoChannels(1);
    center.DeleteVideoGroupChannel(4, 20, 2);
    ASSERT_EQ(0, center.FirstVideoGroup(groupId, channels));
    EXPECT_EQ(20, groupId);
    EXPECT_TRUE(channels.isEmpty()) << "an emptied video group is still listed";

    auto file = SavedFile();
    EXPECT_FALSE(file->HasVideo(4, 20, 2));
    EXPECT_FALSE(file->HasVideo(1, 20, 0));
    EXPECT_TRUE(file->HasVideo(99, 20, 0)) << "entries the table never held stay in the file";
}

TEST_F(DataCenterGroupsTest, PlayStateRules)
{
    CHANNEL_PLAY_STATE fresh;
    EXPECT_EQ(0, fresh.StreamMask);
    EXPECT_EQ(1, fresh.laseOpenBack);

    // A key is device id, colon, channel. Devices 1 and 12 begin with the same digit, so a match
    // by prefix must include the colon, or the change to device 1 would reach 12:0.
    center.SetChannelPlayState(QStringLiteral("1:0"), CHANNEL_PLAY_STATE{1, 1, 3, 0});
    center.SetChannelPlayState(QStringLiteral("1:15"), CHANNEL_PLAY_STATE{1, 2, 1, 0});
    center.SetChannelPlayState(QStringLiteral("12:0"), CHANNEL_PLAY_STATE{1, 3, 2, 0});
    center.SetDeviceChannelsPlayState(1, 0, 0, 0, 1);

    struct {
        const char* key;
        bool present;
        CHANNEL_PLAY_STATE expected;
    } rows[] = {
        {"1:0", true, {0, 0, 0, 1}},
        {"1:15", true, {0, 0, 0, 1}},
        {"12:0", true, {1, 3, 2, 0}},
        {"1:", false, {}},
        {"2:0", false, {}},
    };
    for (const auto& row : rows) {
        // Filled with 9 to show that a lookup that finds nothing leaves the caller's record as it
        // was.
        CHANNEL_PLAY_STATE state{9, 9, 9, 9};
        EXPECT_EQ(row.present, center.GetChannelPlayState(QString::fromLatin1(row.key), state)) << row.key;
        const CHANNEL_PLAY_STATE expected = row.present ? row.expected : CHANNEL_PLAY_STATE{9, 9, 9, 9};
        EXPECT_EQ(expected.status, state.status) << row.key;
        EXPECT_EQ(expected.OpenMode, state.OpenMode) << row.key;
        EXPECT_EQ(expected.StreamMask, state.StreamMask) << row.key;
        EXPECT_EQ(expected.laseOpenBack, state.laseOpenBack) << row.key;
    }

    // This removes the entries of device 1, where the call above only reset their values; 12:0
    // stays.
    center.ClearDeviceState(1);
    CHANNEL_PLAY_STATE state;
    EXPECT_FALSE(center.GetChannelPlayState(QStringLiteral("1:0"), state));
    EXPECT_FALSE(center.GetChannelPlayState(QStringLiteral("1:15"), state));
    EXPECT_TRUE(center.GetChannelPlayState(QStringLiteral("12:0"), state));
}

TEST_F(DataCenterGroupsTest, LoginStatesAndDecoderDivision)
{
    EXPECT_EQ(0, center.GetDeviceState(4));
    // The division is stored before the device is online and is reported only in state 2: with
    // state 3 the value is 0, with state 2 it is 4. Device 12 has state 2 but no division, so it
    // gives 0.
    center.SetDecoderScreenDiv(4, 4);
    center.SetDeviceState(4, 3);
    EXPECT_EQ(0, center.GetOnlineDeviceValue(4));
    center.SetDeviceState(4, 2);
    EXPECT_EQ(4, center.GetOnlineDeviceValue(4));
    center.SetDeviceState(12, 2);
    EXPECT_EQ(0, center.GetOnlineDeviceValue(12));
    center.RemoveDeviceState(4);
    // A removed state reads as 0, the same as one never set.
    EXPECT_EQ(0, center.GetDeviceState(4));
}

TEST(DataCenterLoad, OnlyTheFirstTreeAndEachIdOnce)
{
    // A second top-level tree is not loaded; a group id repeated inside its own subtree is read
    // once, so deleting the tree ends.
    const char* list = R"(<GlobalID ID="9" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="A" OrgType="0"><Org ID="5" OrgID="5" OrgName="Again" OrgType="0" /></Org>
  </Org>
  <Org ID="8" OrgID="0" OrgName="Second" OrgType="0" />
</OrgInfo>
<DeviceInfo><Device ID="1" bIp="0" MAC="" DevName="" Adress="a" Port="1" UserName="" PassWord="" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="0" DevType="0" OrgID="5" /></DeviceInfo>
)";
    CDataCenter center;
    coretest::LoadedDataCenter loaded(center, list);
    QList<int> ids;
    ORG_INFO org;
    for (int more = center.FirstGroup(org); more == 0; more = center.NextGroup(org))
        ids.append(org.ID);
    EXPECT_EQ((QList<int>{0, 5}), ids);
    // The first record with id 5 is kept, and it does not list itself as its own child. With 5 in
    // its ChildIds, deleting the tree would keep returning to it.
    ASSERT_EQ(0, center.GetGroup(5, org));
    EXPECT_STREQ("A", org.OrgName);
    EXPECT_TRUE(org.ChildIds.isEmpty());

    EXPECT_EQ(0, center.DeleteGroup(0, true));
    EXPECT_EQ(nullptr, center.FindDevice(1));
}

TEST(DataCenterLoad, OtherUsersTakeTheAdministratorsRecords)
{
    coretest::TempTree tree;
    tree.Write(QStringLiteral("User/admin/data.xml"), coretest::kAdminDeviceList);
    // This list names devices 3, 7 and 1 without any details. The administrator's file has no
    // device 7, and the group name Mine differs from Root, which shows whose tree was loaded.
    const char* userList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="5" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Mine" OrgType="0" /></OrgInfo>
<DeviceInfo><Device ID="3" /><Device ID="7" /><Device ID="1" /></DeviceInfo>
)";
    tree.Write(QStringLiteral("User/guard/data.xml"), userList);

    CDataCenter center;
    // Name and folder are set before loading, because the load depends on them: they tell whose
    // list is read and that the groups and details come from the administrator's file.
    center.SetCurrentUserName(QStringLiteral("guard"));
    center.SetUserFolder(tree.Path(QStringLiteral("User/guard")));
    center.LoadGroups();
    center.LoadDevices();

    ORG_INFO org;
    ASSERT_EQ(0, center.GetGroup(0, org));
    EXPECT_STREQ("Root", org.OrgName) << "the administrator's tree";
    QList<int> ids;
    for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
        ids.append(d->ID);
        if (d->ID == 1) {
            EXPECT_STREQ("Gate", d->DevName);
        }
        d->Release();
    }
    // Sorted by id, not in the file's order 3, 7, 1; device 7 has no administrator's record and is
    // left out.
    EXPECT_EQ((QList<int>{1, 3}), ids);
    // The missing id leaves the user's file with the next save.
    DEVICE_INFO* any = center.FindDevice(1);
    any->Release();
    center.SaveDevice(1);
    XMLDeviceInfo file;
    ASSERT_EQ(0, file.LoadFile(tree.Path(QStringLiteral("User/guard/data.xml")).toUtf8().constData()));
    EXPECT_EQ(nullptr, file.FindDeviceNode(7));
    EXPECT_NE(nullptr, file.FindDeviceNode(3));
    EXPECT_EQ(nullptr, file.FindDeviceNode(1)->Attribute("Adress")) << "ids only in a user's file";
}

// A device element without an id is no device: it neither stands in for device 0 nor makes a
// user's file lose the device 0 that it does hold.
TEST(DataCenterLoad, ADeviceElementWithoutIdIsNotLoaded)
{
    const char* details = R"(bIp="0" MAC="" Adress="10.0.0.9" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0")";
    // The administrator's table keeps the first element of an id, a user's the last one read.
    const QString zero = QStringLiteral(R"(<Device ID="0" DevName="Zero" %1 />)").arg(QLatin1String(details));
    const QString ghost = QStringLiteral(R"(<Device DevName="Ghost" %1 />)").arg(QLatin1String(details));
    struct Row {
        const char* user;
        QString devices;
        const char* userList;
    };
    // The ghost comes first for admin and last for guard. That is the position where, if it were
    // read as id 0, it would win over the real device 0 and the name checked below would be Ghost.
    const Row rows[] = {
        {"admin", ghost + zero, nullptr},
        {"guard", zero + ghost, R"(<GlobalID ID="5" /><DeviceInfo><Device /><Device ID="0" /><Device ID="1" /></DeviceInfo>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.user);
        coretest::TempTree tree;
        const QString admin = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="5" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo>
<DeviceInfo>%1<Device ID="1" DevName="One" %2 /></DeviceInfo>
)").arg(row.devices, QLatin1String(details));
        tree.Write(QStringLiteral("User/admin/data.xml"), admin.toUtf8());
        const QString folder = QStringLiteral("User/") + QLatin1String(row.user);
        if (row.userList != nullptr)
            tree.Write(folder + QStringLiteral("/data.xml"), row.userList);
        CDataCenter center;
        center.SetCurrentUserName(QLatin1String(row.user));
        center.SetUserFolder(tree.Path(folder));
        center.LoadGroups();
        center.LoadDevices();
        QList<int> ids;
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
            ids.append(d->ID);
            d->Release();
        }
        EXPECT_EQ((QList<int>{0, 1}), ids);
        DEVICE_INFO* zero = center.FindDevice(0);
        ASSERT_NE(nullptr, zero);
        EXPECT_STREQ("Zero", zero->DevName);
        zero->Release();
        if (row.userList != nullptr) {
            // Saving device 1 rewrites the user's file, whose first element has no id; device 0
            // must not be dropped along with it.
            center.SaveDevice(1);
            XMLDeviceInfo file;
            ASSERT_EQ(0, file.LoadFile(tree.Path(folder + QStringLiteral("/data.xml")).toUtf8().constData()));
            EXPECT_NE(nullptr, file.FindDeviceNode(0)) << "device 0 stays in the user's file";
        }
    }
}

}  // namespace

namespace {

// Every edit of the tree reaches the file at the saver's next one-second check, as a device edit
// does: a crash a moment later loses none of what the pages already show.
TEST(DataCenterSaveSoon, EveryEditReachesTheFileAtTheNextCheck)
{
    // A row pairs an edit with a check on the reloaded file. New groups are looked up as 30, the
    // next free id of the loaded list.
    const struct {
        const char* edit;
        std::function<void(CDataCenter&)> apply;
        std::function<bool(XMLDeviceInfo&)> onDisk;
    } rows[] = {
        {"add group",
         [](CDataCenter& c) {
             ORG_INFO org;
             org.OrgID = 0;
             std::strcpy(org.OrgName, "East");
             c.AddGroup(org);
         },
         [](XMLDeviceInfo& f) { return f.FindOrgNode(30) != nullptr; }},
        {"add video group",
         [](CDataCenter& c) {
             ORG_INFO org;
             org.OrgID = 0;
             org.OrgType = 1;
             std::strcpy(org.OrgName, "Watch2");
             c.AddGroup(org);
         },
         [](XMLDeviceInfo& f) { return f.FindOrgNode(30) != nullptr; }},
        {"rename group",
         [](CDataCenter& c) {
             ORG_INFO org;
             // Reads the whole record first, so that only the name differs in the update.
             c.GetGroup(6, org);
             std::strcpy(org.OrgName, "Southern");
             c.UpdateGroup(org);
         },
         [](XMLDeviceInfo& f) {
             const TiXmlElement* node = f.FindOrgNode(6);
             return node != nullptr && std::string(node->Attribute("OrgName")) == "Southern";
         }},
        {"delete group", [](CDataCenter& c) { c.DeleteGroup(6, true); },
         [](XMLDeviceInfo& f) { return f.FindOrgNode(6) == nullptr; }},
        {"delete device", [](CDataCenter& c) { c.DeleteDevice(4); },
         [](XMLDeviceInfo& f) { return f.FindDeviceNode(4) == nullptr; }},
        {"remove video group channel", [](CDataCenter& c) { c.DeleteVideoGroupChannel(1, 20, 0); },
         [](XMLDeviceInfo& f) { return !f.HasVideo(1, 20, 0); }},
        {"add video group channel",
         [](CDataCenter& c) {
             Video_Channel channel;
             channel.DevID = 2;
             channel.OrgID = 20;
             channel.ChannelNo = 3;
             c.AddVideoGroupChannel(channel);
         },
         [](XMLDeviceInfo& f) { return f.HasVideo(2, 20, 3); }},
    };
    for (const auto& row : rows) {
        // A new table for each row keeps the edits apart and makes an added group 30 every time.
        CDataCenter center;
        coretest::LoadedDataCenter loaded{center};
        row.apply(center);
        // Calls the saver's check directly instead of waiting for it; 1 reports that the pending
        // edit was written.
        EXPECT_EQ(center.CheckDeviceFileSave(), 1) << row.edit;
        XMLDeviceInfo file;
        file.SetDetailMode(true);
        ASSERT_EQ(0, file.LoadFile(loaded.DeviceFile().toUtf8().constData()));
        EXPECT_TRUE(row.onDisk(file)) << row.edit;
    }
}

}  // namespace
