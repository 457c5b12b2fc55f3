/*
 * Builds the device tree model over a data center loaded from the fixture list, then drives its
 * slots by hand and compares the rows with expected outlines. Tests that change stored data do so
 * first and then call the matching slot, which receives ids and reads the rest from the data
 * center. Load must run before m_model is used. The later tests cover how long node records live
 * and the process-wide instance.
 */
#include "DeviceTreeFixture.h"
#include "WidgetTestApp.h"

#include "app/widgets/models/MyDeviceListModel.h"

#include <QSignalSpy>

namespace {

using treetest::ChildTexts;
using treetest::EditDevice;
using treetest::FindRow;
using treetest::Outline;

// One leading space per level. In a group its devices come before its subgroups, so Gate stands
// above Hall. Devices 5 and 6 and the groups 40 and 41 have no row. Tests that expect no change
// compare with this list.
const QStringList kBuiltOutline = {"Root", " North", "  Gate", "  Hall", "   10.0.0.2", " South",
                                   "  Cam 192.168.1.5", "  CAM 192x168x1", " East", "  Deep", "   Deep cam"};

// Members are destroyed in reverse order, so the model goes before the data center whose address
// it was given.
class DeviceTreeModelTest : public ::testing::Test {
protected:
    // Called by each test instead of SetUp, so that a test can pass another list.
    void Load(const char* list = treetest::kTreeDeviceList)
    {
        m_loaded = std::make_unique<coretest::LoadedDataCenter>(m_center, list);
        // The names are stored before the model is built, so the first build already shows "N0"
        // without a refresh.
        treetest::StoreGateNames(m_center);
        m_model = std::make_unique<CMyDeviceListModel>(&m_center);
    }
    CDataCenter m_center;
    std::unique_ptr<coretest::LoadedDataCenter> m_loaded;
    std::unique_ptr<CMyDeviceListModel> m_model;
};

// Groups 40 and 41 are first shown to be stored with each other as parent. Their absence from the
// outline then proves that the model skips them, not that loading lost them.
TEST_F(DeviceTreeModelTest, BuildOrderNamesAndSkippedDevices)
{
    Load();
    ORG_INFO loopA;
    ORG_INFO loopB;
    ASSERT_EQ(m_center.GetGroup(40, loopA), 0);
    ASSERT_EQ(m_center.GetGroup(41, loopB), 0);
    ASSERT_EQ(loopA.OrgID, 41) << "the stored cycle is in the data center";
    ASSERT_EQ(loopB.OrgID, 40);
    EXPECT_EQ(Outline(*m_model), kBuiltOutline) << "the cycle's and the orphan's devices are left out";
    EXPECT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(m_model->columnCount(), 1);
    EXPECT_EQ(m_model->rootGroup(), m_model->item(0));
}

TEST_F(DeviceTreeModelTest, ChannelTexts)
{
    Load();
    // Slot 3 holds an empty name, so the build falls back to the number counted from one: index 3
    // gives "Channel4". Device 3 has no stored names, so all its rows are numbered.
    EXPECT_EQ(ChildTexts(*m_model, "Gate"), QStringList({"N0", "N1", "N2", "Channel4"}));
    const QStringList cam = ChildTexts(*m_model, "Cam 192.168.1.5");
    ASSERT_EQ(cam.size(), 40);
    EXPECT_EQ(cam.at(0), "Channel1");
    EXPECT_EQ(cam.at(32), "Channel33") << "past the 32 name slots";
    EXPECT_EQ(cam.at(39), "Channel40");
}

// Role 33 carries the address of a row's record as a 64-bit integer, and RecordOf turns it back
// into a pointer. Role 42 carries a kind letter: R for groups, D for the device of type 4, E for
// the other device, C for channels.
TEST_F(DeviceTreeModelTest, NodeRecordsLettersAndFlags)
{
    Load();
    struct Case { const char* text; int type; int id; int channel; const char* letter; bool editable; bool drag; };
    // Types are 0 for a group, 1 for a device and 2 for a channel. A channel row has its device's
    // id and a channel counted from zero, so "Channel33" is id 3, channel 32. Only device 3 has
    // that many channels, which makes the text unique.
    const Case cases[] = {
        {"Root", 0, 0, 0, "R", false, false},     {"Hall", 0, 7, 0, "R", false, false},
        {"Gate", 1, 1, 0, "E", true, false},      {"10.0.0.2", 1, 2, 0, "D", true, false},
        {"N2", 2, 1, 2, "C", false, true},        {"Channel33", 2, 3, 32, "C", false, true},
    };
    for (const Case& row : cases) {
        const QModelIndex index = FindRow(*m_model, row.text);
        ASSERT_TRUE(index.isValid()) << row.text;
        EXPECT_EQ(index.data(33).userType(), QMetaType::LongLong) << row.text;
        const TREE_NODE_INFO* node = treenode::RecordOf(index);
        ASSERT_NE(node, nullptr) << row.text;
        EXPECT_EQ(node->type, row.type) << row.text;
        EXPECT_EQ(node->id, row.id) << row.text;
        EXPECT_EQ(node->channel, row.channel) << row.text;
        EXPECT_EQ(node->video, 0) << row.text;
        EXPECT_EQ(node->item, nullptr);
        EXPECT_EQ(index.data(42).toString(), row.letter) << row.text;
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsEditable), row.editable) << row.text;
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsDragEnabled), row.drag) << row.text;
    }
    EXPECT_EQ(m_model->supportedDragActions(), Qt::CopyAction);
}

// Groups without devices get no rows, not even the root. The first device then brings in its whole
// chain of groups, here Root and North for group 5.
TEST_F(DeviceTreeModelTest, EmptyDataCenterThenFirstDevice)
{
    Load(treetest::kEmptyDeviceList);
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_EQ(m_model->rootGroup(), nullptr);
    DEVICE_INFO device = treetest::NewDevice(30, "First", 5, 1, 2);
    // The device has to be in the data center before the slot runs, because the slot gets nothing
    // but the id.
    ASSERT_EQ(m_center.AddDevice(device), 30);
    m_model->slot_AddDevice(30);
    EXPECT_EQ(Outline(*m_model, true), QStringList({"Root", " North", "  First", "   Channel1", "   Channel2"}));
}

// The slot takes the group id as well, since the device is already gone from the data center.
// Removing device 4 empties Deep, which in turn empties East; Root stays. South survives the loss
// of device 7 because device 3 is still in it.
TEST_F(DeviceTreeModelTest, DeletingLastDeviceTakesEmptiedGroupsNotRoot)
{
    Load();
    m_center.DeleteDevice(4);
    m_model->slot_DelDevice(4, 9);
    EXPECT_FALSE(FindRow(*m_model, "East").isValid());
    EXPECT_FALSE(FindRow(*m_model, "Deep").isValid());
    EXPECT_EQ(m_model->rowCount(), 1);

    m_center.DeleteDevice(7);
    m_model->slot_DelDevice(7, 6);
    EXPECT_EQ(ChildTexts(*m_model, "South"), QStringList({"Cam 192.168.1.5"}));
}

TEST_F(DeviceTreeModelTest, DeletingEveryDeviceKeepsOnlyRoot)
{
    Load();
    // Pairs of device id and group id. Devices 5 and 6 are left out because they never had a row.
    const std::pair<int, int> devices[] = {{1, 5}, {2, 7}, {3, 6}, {4, 9}, {7, 6}};
    for (const auto& [id, group] : devices) {
        m_center.DeleteDevice(id);
        m_model->slot_DelDevice(id, group);
    }
    EXPECT_EQ(Outline(*m_model), QStringList({"Root"}));
}

// The groups stay in the data center here; only the slots are called, so the test sees the row
// handling alone. Hall takes its decoder along, while North stays because it still holds Gate.
TEST_F(DeviceTreeModelTest, GroupDeletionAndRename)
{
    Load();
    m_model->slot_DelGroup(7);
    EXPECT_EQ(ChildTexts(*m_model, "North"), QStringList({"Gate"}));
    m_model->slot_DelGroup(9);
    EXPECT_FALSE(FindRow(*m_model, "East").isValid()) << "an emptied parent goes along";
    ORG_INFO south;
    ASSERT_EQ(m_center.GetGroup(6, south), 0);
    // GetGroup fills a local record, so the new name has to be written back with UpdateGroup
    // before the slot can see it.
    std::strcpy(south.OrgName, "Sud");
    m_center.UpdateGroup(south);
    m_model->slot_UpDateGroup(6);
    EXPECT_TRUE(FindRow(*m_model, "Sud").isValid());
    m_model->slot_DelGroup(0);
    EXPECT_EQ(Outline(*m_model), QStringList({"Root"})) << "the root group is emptied, its row stays";
}

TEST_F(DeviceTreeModelTest, UpdateRebuildsChannelsAndRenames)
{
    Load();
    // Going from 4 to 8 channels makes the child count differ, which rebuilds the channel rows.
    // Indexes 3 to 7 have no stored name and are numbered, hence "Channel8" last.
    EditDevice(m_center, 1, [](DEVICE_INFO& d) { d.TotalChannel = 8; });
    m_model->slot_UpDateDevice(1);
    EXPECT_EQ(ChildTexts(*m_model, "Gate").size(), 8);
    EXPECT_EQ(ChildTexts(*m_model, "Gate").at(7), "Channel8");

    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->slot_UpDateDevice(1);
    EXPECT_EQ(changed.count(), 0) << "nothing differs, nothing is touched";

    EditDevice(m_center, 1, [](DEVICE_INFO& d) { std::strcpy(d.DevName, "Gate 2"); });
    m_model->slot_UpDateDevice(1);
    EXPECT_TRUE(FindRow(*m_model, "Gate 2").isValid());
}

// Gate's row is under North while its record now names group 6. The update then changes neither
// the place nor the text of the row.
TEST_F(DeviceTreeModelTest, MovedDeviceIsNotFound)
{
    Load();
    EditDevice(m_center, 1, [](DEVICE_INFO& d) {
        d.OrgID = 6;
        std::strcpy(d.DevName, "Moved");
    });
    m_model->slot_UpDateDevice(1);
    EXPECT_EQ(Outline(*m_model), kBuiltOutline);
}

// A refresh acts only on a device whose TreeItem is set. Unlike the build, it copies empty names
// as they are instead of numbering them.
TEST_F(DeviceTreeModelTest, ChannelNameRefresh)
{
    Load();
    KD_CHANNELNAME_CFG names{};
    std::strcpy(names.Channels[0].Name, "Front");
    m_center.SetChannelNames(1, &names);
    m_model->slot_RefreshChannelName(1);
    EXPECT_EQ(ChildTexts(*m_model, "Gate").at(0), "N0") << "not listed by the live-view tree";

    // Only its address is used, as a non-null TreeItem.
    int listed = 0;
    EditDevice(m_center, 1, [&listed](DEVICE_INFO& d) { d.TreeItem = &listed; });
    m_model->slot_RefreshChannelName(1);
    EXPECT_EQ(ChildTexts(*m_model, "Gate"), QStringList({"Front", "", "", ""})) << "empty names taken as they are";

    // Device 4 has no stored names, so the fetch fails and its row gets a numbered text instead.
    EditDevice(m_center, 4, [&listed](DEVICE_INFO& d) { d.TreeItem = &listed; });
    m_model->slot_RefreshChannelName(4);
    EXPECT_EQ(ChildTexts(*m_model, "Deep cam"), QStringList({"Playback.Channel1"})) << "failed fetch";
}

// The call reports success yet leaves the rows alone. North has two rows, Gate and Hall, so the
// second range is valid and a real removal would show in the outline.
TEST_F(DeviceTreeModelTest, PublicRemoveRowsRemovesNothing)
{
    Load();
    EXPECT_TRUE(m_model->removeRows(0, 1));
    EXPECT_TRUE(m_model->removeRows(0, 2, FindRow(*m_model, "North")));
    EXPECT_EQ(Outline(*m_model), kBuiltOutline);
}

TEST_F(DeviceTreeModelTest, UnknownIdsChangeNothing)
{
    Load();
    m_model->slot_AddDevice(999);
    m_model->slot_AddDevice(5);  // its groups form a cycle
    m_model->slot_AddDevice(6);  // its group is missing
    m_model->slot_DelDevice(999, 5);
    m_model->slot_UpDateDevice(999);
    m_model->slot_RefreshChannelName(999);
    m_model->slot_DelGroup(999);
    m_model->slot_UpDateGroup(999);
    // Group 40 is in the data center but has no row, so there is nothing to remove.
    m_model->slot_DelGroup(40);
    EXPECT_EQ(Outline(*m_model), kBuiltOutline);
}

// After the removal `deep` points to freed memory. It may be passed to IsLiveRecord but must not
// be dereferenced.
TEST_F(DeviceTreeModelTest, RecordsLiveExactlyAsLongAsTheirItems)
{
    Load();
    // Nothing else is allocated between the removal and the check, so no new record can take
    // the freed address.
    const TREE_NODE_INFO* deep = treenode::RecordOf(FindRow(*m_model, "Deep cam"));
    const TREE_NODE_INFO* root = treenode::RecordOf(FindRow(*m_model, "Root"));
    ASSERT_TRUE(treenode::IsLiveRecord(deep));
    m_model->slot_DelDevice(4, 9);
    EXPECT_FALSE(treenode::IsLiveRecord(deep));
    EXPECT_TRUE(treenode::IsLiveRecord(root));
    // Destroying the model destroys the remaining items, and the root's record goes with them.
    m_model.reset();
    EXPECT_FALSE(treenode::IsLiveRecord(root));
}

// Repeated calls return the same object, and a second release with no instance left must do no
// harm.
TEST(DeviceTreeInstanceTest, ProcessWideModel)
{
    CMyDeviceListModel* first = CMyDeviceListModel::GetInstance();
    EXPECT_EQ(CMyDeviceListModel::GetInstance(), first);
    CMyDeviceListModel::ReleaseInstance();
    CMyDeviceListModel::ReleaseInstance();
}

}  // namespace
