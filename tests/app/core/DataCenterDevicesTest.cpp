/*
 * Exercises the device table of CDataCenter: lookups, adding, updating, comparing, deleting,
 * iterating and saving, mostly against a device file that the fixture loads anew for each test.
 * Lookups and iteration hand out counted references, which the caller gives back with Release
 * while the table keeps its own. Changes made through such a reference or through the table's
 * methods are checked in memory and, where saving matters, by reading the file back with a
 * separate XMLDeviceInfo. The last test runs readers and a writer at the same time.
 */
#include "app/core/DataCenter.h"

#include "app/store/XMLDeviceInfo.h"

#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

class DataCenterTest : public ::testing::Test {
protected:
    // Declared before loaded, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    CDataCenter center;
    coretest::LoadedDataCenter loaded{center};

    // Device ids of the file as an administrator reads them.
    QList<int> FileDeviceIds()
    {
        XMLDeviceInfo file;
        file.SetDetailMode(true);
        EXPECT_EQ(0, file.LoadFile(loaded.DeviceFile().toUtf8().constData()));
        QList<int> ids;
        DEVICE_INFO device;
        // FirstDevice and NextDevice return 0 as long as they filled the record, so any other
        // result ends the walk.
        for (int more = file.FirstDevice(device); more == 0; more = file.NextDevice(device))
            ids.append(device.ID);
        return ids;
    }
};

DEVICE_INFO Device(int bIp, const char* address, int port, const char* mac, int orgId)
{
    DEVICE_INFO device;
    device.bIp = bIp;
    CopyFixedText(device.Adress, address);
    device.Port = port;
    CopyFixedText(device.MAC, mac);
    device.OrgID = orgId;
    return device;
}

struct LookupRow {
    const char* name;
    std::function<DEVICE_INFO*(CDataCenter&)> lookup;
    int expectedId;  // 0: none
};

TEST_F(DataCenterTest, LookupsHandOutReferencedRecords)
{
    {
        // Device 3 alone gets 77 and 88; the others get 100 plus their id as login handle, 101 to
        // 112, so 77 can match one device at most. The references go back at once, or the count of
        // 2 checked below would be off.
        DEVICE_INFO* device = center.FindDevice(3);
        device->LoginHandle = 77;
        device->ConfigHandle = 88;
        device->Release();
        for (int id : {1, 2, 4, 12}) {
            device = center.FindDevice(id);
            device->LoginHandle = 100 + id;
            device->Release();
        }
    }
    const LookupRow rows[] = {
        {"id", [](CDataCenter& c) { return c.FindDevice(1); }, 1},
        {"unknown id", [](CDataCenter& c) { return c.FindDevice(77); }, 0},
        {"address, smallest id wins", [](CDataCenter& c) { return c.FindDeviceByAddress("10.0.0.1:8000"); }, 1},
        {"address is compared whole", [](CDataCenter& c) { return c.FindDeviceByAddress("10.0.0.1:800"); }, 0},
        {"address of a cloud device", [](CDataCenter& c) { return c.FindDeviceByAddress("cloud-a:0"); }, 12},
        {"login handle", [](CDataCenter& c) { return c.FindDeviceByLoginHandle(77); }, 3},
        {"config handle", [](CDataCenter& c) { return c.FindDeviceByConfigHandle(88); }, 3},
        {"handle 0 finds nobody logged out", [](CDataCenter& c) { return c.FindDeviceByLoginHandle(0); }, 0},
        {"serial", [](CDataCenter& c) { return c.FindDeviceBySerial("SERIAL0123456789SERIAL0123456789"); }, 2},
        {"serial cut to 32", [](CDataCenter& c) { return c.FindDeviceBySerial("SERIAL0123456789SERIAL0123456789EXTRA123"); }, 2},
        {"serial prefix", [](CDataCenter& c) { return c.FindDeviceBySerial("SERIAL0123456789"); }, 0},
        {"cloud id", [](CDataCenter& c) { return c.FindDeviceByCloudId("CLOUDID0123456789CLOUDID01234567"); }, 3},
        {"cloud id of kind 4", [](CDataCenter& c) { return c.FindDeviceByCloudId("cloud-a"); }, 0},
        {"null text", [](CDataCenter& c) { return c.FindDeviceBySerial(nullptr); }, 0},
    };
    for (const LookupRow& row : rows) {
        DEVICE_INFO* device = row.lookup(center);
        if (row.expectedId == 0) {
            EXPECT_EQ(nullptr, device) << row.name;
            // A failed lookup hands out no reference, so there is none to release.
            continue;
        }
        ASSERT_NE(nullptr, device) << row.name;
        EXPECT_EQ(row.expectedId, device->ID) << row.name;
        EXPECT_EQ(2, device->RefCount.load()) << row.name;  // the table's and ours
        device->Release();
    }
}

TEST_F(DataCenterTest, LoadedRecordsStartWithoutRunTimeFields)
{
    DEVICE_INFO* device = center.FindDevice(1);
    ASSERT_NE(nullptr, device);
    EXPECT_STREQ("Gate", device->DevName);
    EXPECT_STREQ("p", device->PassWord);
    EXPECT_EQ(4, device->TotalChannel);
    EXPECT_EQ(9, device->DevFac);
    EXPECT_EQ(0, device->LoginHandle);
    EXPECT_EQ(0, device->AudioChannel);
    EXPECT_EQ(0, device->TalkChannel);
    EXPECT_EQ(nullptr, device->TreeItem);
    device->Release();
}

struct AddRow {
    const char* name;
    DEVICE_INFO device;
    int result;
};

TEST_F(DataCenterTest, AddDeviceChecksGroupAndDuplicates)
{
    // The rows run in order on one table. A positive result is the new id, 0 means the device is
    // already there, and -1 that the group does not exist. The four refused rows use up no id, so
    // the first success still gets 30; it makes the same record a duplicate in the next row, and
    // the last row gets 31.
    const AddRow rows[] = {
        {"unknown group, new address", Device(0, "10.9.9.9", 1, "", 77), -1},
        {"address and port of a cloud device", Device(0, "CLOUDID0123456789CLOUDID01234567", 0, "", 5), 0},
        {"same address and port", Device(1, "10.0.0.1", 8000, "", 5), 0},
        {"serial of any device", Device(2, "other", 1, "SERIAL0123456789SERIAL0123456789", 5), 0},
        {"new device", Device(0, "10.0.0.2", 8000, "", 6), 30},
        {"the same again", Device(0, "10.0.0.2", 8000, "", 6), 0},
        {"next new device", Device(2, "x", 1, "NEWSERIAL", 6), 31},
    };
    for (AddRow row : rows)
        EXPECT_EQ(row.result, center.AddDevice(row.device)) << row.name;

    DEVICE_INFO* added = center.FindDevice(30);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(2, added->RefCount.load());
    EXPECT_STREQ("10.0.0.2", added->Adress);
    added->Release();
}

TEST(DataCenterAdd, NoIdLeftIsRefusedAndAddsNothing)
{
    // The id counter starts at 2147483647, the largest 32-bit int, so no higher id exists.
    // AddDevice must refuse before it stores anything: both the walk and the address lookup come
    // up empty.
    const char* list = R"(<GlobalID ID="2147483647" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo>
<DeviceInfo />
)";
    CDataCenter center;
    coretest::LoadedDataCenter loaded(center, list);
    DEVICE_INFO device = Device(0, "10.0.0.9", 8000, "", 0);
    EXPECT_EQ(-1, center.AddDevice(device));
    EXPECT_EQ(nullptr, center.FirstDevice());
    EXPECT_EQ(nullptr, center.FindDeviceByAddress("10.0.0.9:8000"));
}

struct UpdateRow {
    const char* name;
    int id;
    DEVICE_INFO device;
    int result;
};

TEST_F(DataCenterTest, UpdateDeviceRefusesConflicts)
{
    const UpdateRow rows[] = {
        {"address of device 1 for device 4", 4, Device(0, "10.0.0.1", 8000, "", 6), -1},
        {"own address: device 4 behind it is not seen", 1, Device(0, "10.0.0.1", 8000, "", 5), 0},
        {"serial of device 2 for device 1", 1, Device(2, "", 0, "SERIAL0123456789SERIAL0123456789", 5), -1},
        {"cloud id of device 3 for device 1", 1, Device(3, "CLOUDID0123456789CLOUDID01234567", 0, "", 5), -1},
        {"kind 4 is not tested", 12, Device(4, "CLOUDID0123456789CLOUDID01234567", 0, "", 6), 0},
        {"address of a kind-4 device", 1, Device(0, "cloud-a", 0, "", 5), 0},
    };
    for (UpdateRow row : rows) {
        row.device.ID = row.id;
        EXPECT_EQ(row.result, center.UpdateDevice(row.id, row.device)) << row.name;
    }
}

TEST_F(DataCenterTest, UpdateKeepsReferencesAndWritesTheFile)
{
    DEVICE_INFO* held = center.FindDevice(4);
    ASSERT_NE(nullptr, held);
    DEVICE_INFO edited = *held;
    CopyFixedText(edited.DevName, "Renamed");
    CopyFixedText(edited.Adress, "10.0.0.4");
    EXPECT_EQ(0, center.UpdateDevice(4, edited));
    // The update writes into the shared record instead of replacing it, so a reference taken
    // earlier shows the new name and the count stays at 2: the table's and held.
    EXPECT_STREQ("Renamed", held->DevName);
    EXPECT_EQ(2, held->RefCount.load());
    held->Release();

    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(0, file.LoadFile(loaded.DeviceFile().toUtf8().constData()));
    DEVICE_INFO read;
    ASSERT_NE(nullptr, file.FindDeviceNode(4));
    ASSERT_EQ(0, file.ReadDevice(file.FindDeviceNode(4), read));
    EXPECT_STREQ("Renamed", read.DevName);
    EXPECT_STREQ("p", read.PassWord);
}

struct CompareRow {
    const char* name;
    std::function<void(DEVICE_INFO&)> change;
    int result;
};

TEST(DataCenterCompare, TellsWhatAnEditChanges)
{
    DEVICE_INFO base = Device(0, "10.0.0.1", 8000, "M", 5);
    CopyFixedText(base.UserName, "u");
    CopyFixedText(base.PassWord, "p");
    // The result ranks the change: 2 for another protocol, whatever else differs, 1 for a
    // different kind, port, user or password, and 0 when nothing that matters for the connection
    // changed. Which fields count depends on bIp: a serial is ignored for kind 0.
    const CompareRow rows[] = {
        {"nothing", [](DEVICE_INFO&) {}, 0},
        {"name only", [](DEVICE_INFO& d) { CopyFixedText(d.DevName, "x"); }, 0},
        {"protocol", [](DEVICE_INFO& d) { d.DevFac = 3; }, 2},
        {"protocol and address", [](DEVICE_INFO& d) { d.DevFac = 3; d.Port = 1; }, 2},
        {"port", [](DEVICE_INFO& d) { d.Port = 1; }, 1},
        {"kind", [](DEVICE_INFO& d) { d.bIp = 1; }, 1},
        {"user", [](DEVICE_INFO& d) { CopyFixedText(d.UserName, "v"); }, 1},
        {"password", [](DEVICE_INFO& d) { CopyFixedText(d.PassWord, "q"); }, 1},
        {"serial of kind 0", [](DEVICE_INFO& d) { CopyFixedText(d.MAC, "N"); }, 0},
    };
    for (const CompareRow& row : rows) {
        DEVICE_INFO edited = base;
        row.change(edited);
        EXPECT_EQ(row.result, CDataCenter::CompareDeviceInfo(edited, base)) << row.name;
    }
    // For kind 2 the serial identifies the device, so another address and port still give 0, and
    // the new MAC gives 1.
    DEVICE_INFO serialOld = Device(2, "a", 1, "M", 5);
    DEVICE_INFO serialNew = Device(2, "b", 2, "M", 5);
    EXPECT_EQ(0, CDataCenter::CompareDeviceInfo(serialNew, serialOld));
    CopyFixedText(serialNew.MAC, "N");
    EXPECT_EQ(1, CDataCenter::CompareDeviceInfo(serialNew, serialOld));
}

TEST_F(DataCenterTest, DeletedDeviceStaysValidForItsHolder)
{
    DEVICE_INFO* held = center.FindDevice(1);
    ASSERT_NE(nullptr, held);
    center.SetDeviceState(1, 2);
    center.SetChannelPlayState(QStringLiteral("1:0"), CHANNEL_PLAY_STATE{1, 1, 1, 1});

    center.DeleteDevice(1);
    EXPECT_EQ(nullptr, center.FindDevice(1));
    EXPECT_STREQ("Gate", held->DevName);
    // Release returns the count that remains. The table gave up its reference in DeleteDevice, so
    // this one is the last and held must not be used afterwards.
    EXPECT_EQ(0, held->Release());
    EXPECT_EQ(0, center.GetDeviceState(1));
    CHANNEL_PLAY_STATE state;
    EXPECT_FALSE(center.GetChannelPlayState(QStringLiteral("1:0"), state));
    EXPECT_EQ(0, center.SaveDeviceFile());
    EXPECT_EQ((QList<int>{2, 3, 4, 12}), FileDeviceIds());

    // An unknown id still clears the states kept for it.
    center.SetDeviceState(55, 3);
    center.DeleteDevice(55);
    EXPECT_EQ(0, center.GetDeviceState(55));
}

TEST_F(DataCenterTest, IterationSkipsADeviceDeletedMeanwhile)
{
    DEVICE_INFO* first = center.FirstDevice();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->ID);
    first->Release();
    // The cursor stands on device 1 when its successor 2 goes; the next step must land on 3 and
    // neither end the walk nor touch the removed record.
    center.DeleteDevice(2);
    QList<int> seen;
    for (DEVICE_INFO* device = center.NextDevice(); device != nullptr; device = center.NextDevice()) {
        seen.append(device->ID);
        device->Release();
    }
    EXPECT_EQ((QList<int>{3, 4, 12}), seen);
    EXPECT_EQ(nullptr, center.NextDevice());
}

TEST_F(DataCenterTest, EachThreadHasItsOwnDeviceCursor)
{
    DEVICE_INFO* mine = center.FirstDevice();
    QList<int> other;
    // The other thread walks the whole table between this thread's first and second step. A shared
    // cursor would then stand at the end, and NextDevice below would return null instead of device
    // 2.
    std::thread([this, &other] {
        for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice()) {
            other.append(d->ID);
            d->Release();
        }
    }).join();
    DEVICE_INFO* next = center.NextDevice();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(2, next->ID);
    EXPECT_EQ((QList<int>{1, 2, 3, 4, 12}), other);
    mine->Release();
    next->Release();
}

TEST_F(DataCenterTest, GroupDeviceLists)
{
    center.SetDeviceState(2, 2);
    center.SetDeviceState(4, 3);
    QList<GROUP_DEVICE_ITEM> items;
    // Group 0 holds no device itself, yet the list has five, since GetGroupDeviceList also takes
    // in the groups below.
    ASSERT_EQ(0, center.GetGroupDeviceList(0, items));
    QList<QList<int>> rows;
    for (const GROUP_DEVICE_ITEM& item : items)
        rows.append({item.DevID, item.OrgID, item.DevFac, item.LoginState});
    const QList<QList<int>> expected = {
        {1, 5, 9, 0}, {2, 7, 10, 2}, {3, 9, 11, 0}, {4, 6, 9, 3}, {12, 6, 7, 0}};
    EXPECT_EQ(expected, rows);

    items.clear();
    EXPECT_EQ(-1, center.GetGroupDeviceList(77, items));
    EXPECT_TRUE(items.isEmpty());

    // GetGroupDeviceIds stays with the group's own devices: 6 gives 4 and 12, and the root, with
    // none of its own, gives -1.
    QList<int> ids;
    EXPECT_EQ(0, center.GetGroupDeviceIds(6, ids));
    EXPECT_EQ((QList<int>{4, 12}), ids);
    ids.clear();
    EXPECT_EQ(-1, center.GetGroupDeviceIds(0, ids));
}

TEST_F(DataCenterTest, SaveDeviceStoresTheLoginResults)
{
    DEVICE_INFO* device = center.FindDevice(3);
    device->TotalChannel = 16;
    device->DevType = 5;
    // The changed values stay in the table's record after this release, and SaveDevice takes them
    // from there.
    device->Release();
    center.SaveDevice(3);
    center.SaveDevice(77);  // unknown: nothing happens

    XMLDeviceInfo file;
    file.SetDetailMode(true);
    ASSERT_EQ(0, file.LoadFile(loaded.DeviceFile().toUtf8().constData()));
    DEVICE_INFO read;
    ASSERT_EQ(0, file.ReadDevice(file.FindDeviceNode(3), read));
    EXPECT_EQ(16, read.TotalChannel);
    EXPECT_EQ(5, read.DevType);
}

// Lookups, iteration and deletion from several threads at once; run under the thread sanitizer.
TEST_F(DataCenterTest, ConcurrentLookupsAndDeletes)
{
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([this] {
            for (int round = 0; round < 200; ++round) {
                // Each reader thread has its own cursor, so the walks do not disturb one another
                // while the writer adds and deletes.
                for (DEVICE_INFO* d = center.FirstDevice(); d != nullptr; d = center.NextDevice())
                    d->Release();
                if (DEVICE_INFO* d = center.FindDeviceByAddress("10.0.0.1:8000"))
                    d->Release();
                center.GetDeviceState(round % 5);
                QList<GROUP_DEVICE_ITEM> items;
                center.GetGroupDeviceList(0, items);
            }
        });
    std::thread writer([this] {
        for (int round = 0; round < 50; ++round) {
            center.SetDeviceState(4, round % 2 ? 2 : 3);
            // The port runs from 1000 to 1049, so no round repeats an address, and AddDevice gives
            // a real id to delete.
            DEVICE_INFO device = Device(0, "10.1.1.1", 1000 + round, "", 6);
            const int id = center.AddDevice(device);
            center.DeleteDevice(id);
        }
        // Takes out devices 1 to 3 while the readers may still be running; device 4 is in group 6
        // and remains.
        center.DeleteGroup(5, true);
    });
    for (auto& thread : readers)
        thread.join();
    writer.join();
    EXPECT_EQ(nullptr, center.FindDevice(1));
    DEVICE_INFO* survivor = center.FindDevice(4);
    ASSERT_NE(nullptr, survivor);
    survivor->Release();
}

}  // namespace
