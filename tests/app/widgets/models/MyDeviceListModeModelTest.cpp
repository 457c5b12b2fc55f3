/*
 * Checks a device tree whose mode decides which devices are listed and which channels they get as
 * children. Each test builds its own models over one data center, changes the mode or the stored
 * devices, and reads the rows back. The mode also governs later additions, and updates and name
 * refreshes treat video and alarm rows differently.
 */
#include "DeviceTreeFixture.h"
#include "WidgetTestApp.h"

#include "app/widgets/models/MyDeviceListModeModel.h"

#include <QSignalSpy>

namespace {

using treetest::ChildTexts;
using treetest::EditDevice;
using treetest::FindRow;
using treetest::Outline;

class ListModeModelTest : public ::testing::Test {
protected:
    // Runs after the members are constructed but before a test creates its model, so the stored
    // names are there for the build.
    void SetUp() override { treetest::StoreGateNames(m_center); }
    CDataCenter m_center;
    coretest::LoadedDataCenter m_loaded{m_center, treetest::kTreeDeviceList};
};

TEST_F(ListModeModelTest, ModesChooseDevicesAndChildren)
{
    const QStringList others = {"Root", " North", "  Gate", " South", "  Cam 192.168.1.5", "  CAM 192x168x1",
                                " East", "  Deep", "   Deep cam"};
    struct Case { int mode; QStringList outline; int gateChildren; int camChildren; };
    // The modes act as sums: 1 lists devices other than decoders, 2 lists decoders, 4 adds video
    // channels and 8 adds alarm channels. Mode 5 gives Gate its 4 video rows, mode 9 its 2 alarm
    // rows. Groups left without a listed device disappear, as South does in mode 2.
    const Case cases[] = {
        {2, {"Root", " North", "  Hall", "   10.0.0.2"}, 0, 0},
        {5, others, 4, 40},
        {1, others, 0, 0},
        {9, others, 2, 0},
        {0, {}, 0, 0},
    };
    for (const Case& row : cases) {
        CMyDeviceListModeModel model(row.mode, nullptr, &m_center);
        EXPECT_EQ(Outline(model), row.outline) << "mode " << row.mode;
        EXPECT_EQ(ChildTexts(model, "Cam 192.168.1.5").size(), row.camChildren) << "mode " << row.mode;
        // ChildTexts also returns an empty list for a missing row, so Gate is checked only in the
        // modes that list it.
        if (row.mode != 2 && row.mode != 0) {
            EXPECT_EQ(ChildTexts(model, "Gate").size(), row.gateChildren) << "mode " << row.mode;
        }
        if (row.mode == 2) {
            EXPECT_TRUE(ChildTexts(model, "10.0.0.2").isEmpty());
        }
    }
}

// Video and alarm rows share type 2 and each count their channels from zero, so "AlarmChannel2" is
// channel 1. Only the `video` field tells "N1" and "AlarmChannel2" apart. Device rows can be
// dragged here but not edited.
TEST_F(ListModeModelTest, AllModeListsVideoThenAlarmChannels)
{
    CMyDeviceListModeModel model(15, nullptr, &m_center);
    EXPECT_EQ(ChildTexts(model, "Gate"), QStringList({"N0", "N1", "N2", "Channel4", "AlarmChannel1", "AlarmChannel2"}));
    const QModelIndex video = FindRow(model, "N1");
    const QModelIndex alarm = FindRow(model, "AlarmChannel2");
    EXPECT_EQ(treenode::RecordOf(video)->video, 1);
    EXPECT_EQ(treenode::RecordOf(alarm)->video, 0);
    EXPECT_EQ(treenode::RecordOf(alarm)->channel, 1);
    EXPECT_EQ(treenode::RecordOf(alarm)->type, 2);
    const QModelIndex device = FindRow(model, "Gate");
    EXPECT_FALSE(device.flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(device.flags() & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(FindRow(model, "10.0.0.2").isValid());
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction);
}

// Setting the current mode again does nothing. A real change removes the old rows, which
// invalidates the persistent index to Gate.
TEST_F(ListModeModelTest, ChangingModeRebuildsAndFreesRecords)
{
    CMyDeviceListModeModel model(15, nullptr, &m_center);
    const QPersistentModelIndex gate = FindRow(model, "Gate");
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.slot_changeListMode(15);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(gate.isValid());
    model.slot_changeListMode(2);
    EXPECT_FALSE(gate.isValid());
    EXPECT_EQ(model.listMode(), 2);
    EXPECT_EQ(Outline(model), QStringList({"Root", " North", "  Hall", "   10.0.0.2"}));
}

// Both models get the same calls, and each decides by its own mode whether the device belongs in
// it. The new decoder brings South into the decoder tree; deleting device 2 then empties Hall and
// North.
TEST_F(ListModeModelTest, AddAndDeleteFollowTheMode)
{
    CMyDeviceListModeModel decoders(2, nullptr, &m_center);
    CMyDeviceListModeModel others(5, nullptr, &m_center);
    DEVICE_INFO device = treetest::NewDevice(31, "New decoder", 6, 4, 1);
    ASSERT_EQ(m_center.AddDevice(device), 31);
    decoders.slot_AddDevice(31);
    others.slot_AddDevice(31);
    EXPECT_TRUE(FindRow(decoders, "New decoder").isValid());
    EXPECT_FALSE(FindRow(others, "New decoder").isValid());

    m_center.DeleteDevice(2);
    decoders.slot_DelDevice(2, 7);
    others.slot_DelDevice(2, 7);
    EXPECT_EQ(Outline(decoders), QStringList({"Root", " South", "  New decoder"}));
}

// The comparison counts all children, 4 video and 2 alarm, against a channel count of 4. They
// differ although the device is unchanged, so this mode rebuilds the rows on every such update.
// The old "N0" index becomes invalid, which shows that rows were replaced and not kept.
TEST_F(ListModeModelTest, UpdateComparesAllChildrenWithVideoCount)
{
    CMyDeviceListModeModel model(15, nullptr, &m_center);
    const QPersistentModelIndex first = FindRow(model, "N0");
    model.slot_UpDateDevice(1);
    EXPECT_FALSE(first.isValid()) << "six children against four channels: rebuilt";
    EXPECT_EQ(ChildTexts(model, "Gate").size(), 6);
}

TEST(ListModeRefreshTest, FailedNameFetchRenamesVideoRowsOnly)
{
    CDataCenter bare;  // no channel names stored: every fetch fails
    coretest::LoadedDataCenter loaded(bare, treetest::kTreeDeviceList);
    CMyDeviceListModeModel model(15, nullptr, &bare);
    int listed = 0;
    // TreeItem has to be set, or the refresh would leave the device alone and the failed fetch
    // would not show.
    EditDevice(bare, 1, [&listed](DEVICE_INFO& d) { d.TreeItem = &listed; });
    model.slot_RefreshChannelName(1);
    EXPECT_EQ(ChildTexts(model, "Gate"), QStringList({"Playback.Channel1", "Playback.Channel2", "Playback.Channel3",
                                                      "Playback.Channel4", "AlarmChannel1", "AlarmChannel2"}));
}

}  // namespace
