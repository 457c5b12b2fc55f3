/*
 * Runs the device mediator against a data centre with loaded test data and records everything it
 * tells the outside. One recorder plays both the device links and the views, so calls to either
 * land in a single list and their relative order can be compared. A test changes the centre or a
 * copied record, calls the mediator, and then compares the whole list with the expected one.
 * Refused calls must return -1 and leave the list empty.
 */
#include "app/mainwnd/mediator/DeviceMediator.h"

#include "app/core/DataCenter.h"
#include "app/mainwnd/mediator/DeviceLinks.h"
#include "tests/app/core/DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace mainwnd;
using Events = std::vector<std::string>;

// Turns a call into one comparable text; arguments left out appear as 0, so Ev("AddAutoLogin", 1)
// gives "AddAutoLogin(1,0,0)". Expected and recorded events come from this same function and
// therefore match exactly.
std::string Ev(const char* name, long a = 0, long b = 0, long c = 0)
{
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
}

// Links and views in one log, so the order between them shows.
class Recorder final : public IDeviceLinks, public IMediatorSignals {
public:
    Events events;
    void AddAutoLogin(int id) override { events.push_back(Ev("AddAutoLogin", id)); }
    void RemoveAutoLogin(int id) override { events.push_back(Ev("RemoveAutoLogin", id)); }
    void SetDeviceDisconnected(int id) override { events.push_back(Ev("SetDeviceDisconnected", id)); }
    void CloseDeviceAndLogout(int id, int handle, int protocol) override
    {
        events.push_back(Ev("CloseDeviceAndLogout", id, handle, protocol));
    }
    void DeviceAdded(long id) override { events.push_back(Ev("sig_AddDevice", id)); }
    void DeviceDeleted(long id, long group) override { events.push_back(Ev("sig_DelDevice", id, group)); }
    void DeviceUpdated(long id) override { events.push_back(Ev("sig_UpdateDevice", id)); }
    void GroupAdded(long id) override { events.push_back(Ev("sig_AddGroupOrg", id)); }
    void GroupDeleted(long id) override { events.push_back(Ev("sig_DelGroupOrg", id)); }
    void GroupEdited(long id) override { events.push_back(Ev("sig_EditGroupOrg", id)); }
    void TreeItemDeleted(void* item, bool withParent) override
    {
        // A pointer's value changes from run to run, so only whether there was an item is
        // recorded, as 1 or 0.
        events.push_back(Ev("sig_DelDevTreeItem", item != nullptr, withParent));
    }
    void DeviceToPlayback(long id, int type) override { events.push_back(Ev("sig_insertDeviceToPlaybackDlg", id, type)); }
    void DeviceFromPlaybackDeleted(long id, long group, int bits) override
    {
        events.push_back(Ev("sig_delGroupDevFromPlaybackDlg", id, group, bits));
    }
    void VideoGroupDeleted(const Video_Channel& c) override { events.push_back(Ev("sig_delVideoGroup", c.DevID, c.OrgID, c.ChannelNo)); }
    void GroupInPlaybackEdited(long id, int bits) override { events.push_back(Ev("sig_EditGroupDevFromPlaybackDlg", id, bits)); }
};

// The ID is left as the record's default, since the centre assigns one when the device is added.
// The texts are copied without a length check, so pass short addresses.
DEVICE_INFO NewDevice(const char* address, int port, int group)
{
    DEVICE_INFO device;
    std::strcpy(device.DevName, "New");
    std::strcpy(device.Adress, address);
    std::strcpy(device.UserName, "u");
    std::strcpy(device.PassWord, "p");
    device.Port = port;
    device.OrgID = group;
    device.DevFac = 9;
    device.TotalChannel = 1;
    return device;
}

// Returns a copy, so the caller has nothing to release and can edit it without touching the
// centre. For an unknown id the result is a default record, whose ID of 0 serves as "not found" in
// the deletion test.
DEVICE_INFO Stored(CDataCenter& center, int id)
{
    DEVICE_INFO copy;
    DEVICE_INFO* stored = center.FindDevice(id);
    if (stored != nullptr) {
        copy = *stored;
        stored->Release();
    }
    return copy;
}

class DeviceMediatorTest : public ::testing::Test {
protected:
    CDataCenter center;
    // The order of these members matters: the centre must exist before its data is loaded, and
    // both centre and recorder before the mediator that is given them. Destruction runs the other
    // way round, so the mediator goes first.
    coretest::LoadedDataCenter loaded{center};
    Recorder recorder;
    CDeviceMediator mediator{center, recorder, recorder};
};

TEST_F(DeviceMediatorTest, RefusedAddsReturnMinusOneAndStaySilent)
{
    struct Row {
        const char* what;
        DEVICE_INFO device;
    };
    // Each row has one reason to be refused. The first repeats an address and port already in the
    // loaded data but names a valid group; the second has a free address and a group that does not
    // exist.
    const Row rows[] = {
        {"address and port listed", NewDevice("10.0.0.1", 8000, 5)},
        {"no such group", NewDevice("10.0.0.9", 8000, 99)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(mediator.AddDevice(row.device), -1) << row.what;
        EXPECT_TRUE(recorder.events.empty()) << row.what;
    }
}

TEST_F(DeviceMediatorTest, NewDeviceIsAnnouncedAndQueuedForLogin)
{
    ASSERT_EQ(mediator.AddDevice(NewDevice("10.0.0.9", 8000, 6)), 0);
    ASSERT_EQ(recorder.events.size(), 3u);
    // The centre chooses the new id, so it is taken from the first event: cutting off
    // "sig_AddDevice(" leaves text such as "13,0,0)", and stol stops at the comma. The size check
    // above keeps events[0] valid.
    const std::string id = recorder.events[0].substr(std::string("sig_AddDevice(").size());
    const long newId = std::stol(id);
    EXPECT_GT(newId, 0);
    // The views hear of the device before it is queued for login, so they already know it when
    // results arrive.
    EXPECT_EQ(recorder.events, (Events{Ev("sig_AddDevice", newId), Ev("sig_insertDeviceToPlaybackDlg", newId, 1),
                                       Ev("AddAutoLogin", newId)}));
}

TEST_F(DeviceMediatorTest, ConnectionChangeOfALoggedInDeviceReconnectsIt)
{
    // A login handle other than 0 marks device 1 as logged in, the case in which a changed
    // connection has to be dropped.
    center.EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 5; });
    struct Row {
        const char* what;
        void (*change)(DEVICE_INFO&);
        Events expected;
    };
    // A new address makes the current connection wrong, so the device is set to disconnected after
    // the views are told. A changed DevFac alone only updates the views.
    const Row rows[] = {
        {"address", [](DEVICE_INFO& d) { std::strcpy(d.Adress, "10.0.0.2"); },
         {Ev("sig_UpdateDevice", 1), Ev("SetDeviceDisconnected", 1)}},
        {"protocol only", [](DEVICE_INFO& d) { d.DevFac = 10; }, {Ev("sig_UpdateDevice", 1)}},
    };
    for (const Row& row : rows) {
        recorder.events.clear();
        // The copy is read again for each row, so it differs from the stored device by that row's
        // change alone.
        DEVICE_INFO changed = Stored(center, 1);
        row.change(changed);
        EXPECT_EQ(mediator.ModifyDevice(changed), 0) << row.what;
        EXPECT_EQ(recorder.events, row.expected) << row.what;
    }
}

TEST_F(DeviceMediatorTest, UnknownDeviceIsNotModified)
{
    DEVICE_INFO ghost = NewDevice("10.0.0.9", 8000, 5);
    // Address and group would both be acceptable; only the id, which the loaded data does not
    // have, makes the call fail.
    ghost.ID = 77;
    EXPECT_EQ(mediator.ModifyDevice(ghost), -1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DeviceMediatorTest, DeletingAnOfflineDeviceLogsItOutAndTellsTheViewsInOrder)
{
    center.SetDeviceState(3, 3);
    // The mediator gets a copy, which stays valid while the stored device is being removed.
    const DEVICE_INFO device = Stored(center, 3);
    mediator.DeleteDevice(device);
    // The links come first: the device is logged out and leaves the login queue before a view is
    // told. The logout is sent even though the handle is 0, and the tree item is recorded as 0
    // because this device has none.
    EXPECT_EQ(recorder.events,
              (Events{Ev("CloseDeviceAndLogout", 3, 0, 11), Ev("RemoveAutoLogin", 3), Ev("sig_DelDevTreeItem", 0, 1),
                      Ev("sig_DelDevice", 3, 9), Ev("sig_delVideoGroup", 3, 0, -1),
                      Ev("sig_delGroupDevFromPlaybackDlg", 3, 9, 3)}));
    EXPECT_EQ(Stored(center, 3).ID, 0);
}

TEST_F(DeviceMediatorTest, DeletingAGroupTakesItsDevicesOffTheAutoLoginQueueAndOutOfVideoGroups)
{
    // Of the two devices in group 6, only device 4 gets a login handle. It is therefore logged out
    // first, with handle 7, while device 12 has no logout event; both still leave the login queue.
    center.EditDevice(4, [](DEVICE_INFO& d) { d.LoginHandle = 7; });
    ORG_INFO group;
    ASSERT_EQ(center.GetGroup(6, group), 0);
    // Any address other than null will do as the tree item, since the recorder only notes that one
    // was passed.
    int treeItem = 0;
    group.TreeItem = &treeItem;
    EXPECT_EQ(mediator.DeleteGroup(group), 0);
    // The devices are finished one after the other, and the group's tree item and its own deletion
    // follow at the end. Within a device the playback event comes before the video group event,
    // the reverse of deleting a single device, so the two paths cannot share one expected order.
    EXPECT_EQ(recorder.events,
              (Events{Ev("CloseDeviceAndLogout", 4, 7, 9), Ev("RemoveAutoLogin", 4),
                      Ev("sig_delGroupDevFromPlaybackDlg", 4, 6, 3), Ev("sig_delVideoGroup", 4, 0, -1),
                      Ev("RemoveAutoLogin", 12), Ev("sig_delGroupDevFromPlaybackDlg", 12, 6, 3),
                      Ev("sig_delVideoGroup", 12, 0, -1), Ev("sig_DelDevTreeItem", 1, 1),
                      Ev("sig_DelGroupOrg", 6)}));
    EXPECT_NE(center.GetGroup(6, group), 0);
}

TEST_F(DeviceMediatorTest, GroupsByNameAndEdits)
{
    ORG_INFO taken;
    // "South" is already a name in the loaded data, so adding it again is refused, as is a null
    // group.
    std::strcpy(taken.OrgName, "South");
    taken.OrgID = 0;
    EXPECT_EQ(mediator.AddGroup(&taken), -1);
    EXPECT_EQ(mediator.AddGroup(nullptr), -1);
    EXPECT_TRUE(recorder.events.empty());

    ORG_INFO fresh;
    std::strcpy(fresh.OrgName, "East");
    fresh.OrgID = 0;
    EXPECT_EQ(mediator.AddGroup(&fresh), 0);
    // AddGroup takes a pointer and fills in the new ID, which is read here after the call and must
    // equal the announced one. The edit below relies on that ID to find the group.
    EXPECT_EQ(recorder.events, (Events{Ev("sig_AddGroupOrg", fresh.ID)}));

    recorder.events.clear();
    std::strcpy(fresh.OrgName, "Far East");
    EXPECT_EQ(mediator.EditGroup(fresh), 0);
    EXPECT_EQ(recorder.events, (Events{Ev("sig_EditGroupOrg", fresh.ID), Ev("sig_EditGroupDevFromPlaybackDlg", fresh.ID, 3)}));
}

TEST_F(DeviceMediatorTest, LoginAllQueuesEveryDevice)
{
    mediator.LoginAllDevices();
    // Each loaded device is queued once, in ascending order of id and whatever its group; ids need
    // not be consecutive, as the step from 4 to 12 shows.
    EXPECT_EQ(recorder.events, (Events{Ev("AddAutoLogin", 1), Ev("AddAutoLogin", 2), Ev("AddAutoLogin", 3),
                                       Ev("AddAutoLogin", 4), Ev("AddAutoLogin", 12)}));
}

}  // namespace
