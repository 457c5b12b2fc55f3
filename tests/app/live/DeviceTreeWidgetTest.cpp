// The live device tree offscreen over a small device list: groups and devices, channels that
// follow the login state, double clicks on channels, items named by queued calls checked
// against their devices, and removal climbing empty groups.
#include "app/live/DeviceTreeWidget.h"

#include "app/live/LiveConstants.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

class DeviceTreeTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    std::unique_ptr<CDeviceTreeWidget> tree =
        std::make_unique<CDeviceTreeWidget>(nullptr, bench.center, bench.context);

    const TREE_NODE_INFO* NodeOf(const QTreeWidgetItem* item) const
    {
        return reinterpret_cast<const TREE_NODE_INFO*>(
            static_cast<quintptr>(item->data(0, treenode::kNodeRole).toULongLong()));
    }
};

TEST_F(DeviceTreeTest, GroupsHoldTheirDevicesWithoutChannelsWhileOffline)
{
    ASSERT_EQ(4, tree->DeviceCount());
    CLiveTreeItem* north = tree->GroupItem(5);
    ASSERT_NE(nullptr, north);
    EXPECT_EQ(tree->GroupItem(0), north->parent());
    EXPECT_EQ(4, north->childCount());
    struct Row {
        int devId;
        const char* text;
    } rows[] = {{1, "Gate"}, {2, "10.0.0.2"}, {3, "Dome"}, {4, "Yard"}};
    for (const Row& r : rows) {
        CLiveTreeItem* item = tree->DeviceItem(r.devId);
        ASSERT_NE(nullptr, item) << r.devId;
        EXPECT_EQ(north, item->parent()) << r.devId;
        EXPECT_EQ(QString::fromUtf8(r.text), item->text(0));
        EXPECT_EQ(0, item->childCount()) << r.devId;
        const TREE_NODE_INFO* node = NodeOf(item);
        ASSERT_EQ(item->node(), node);
        EXPECT_EQ(live::kNodeDevice, node->type);
        EXPECT_EQ(r.devId, node->id);
        DEVICE_INFO* device = bench.center.FindDevice(r.devId);
        EXPECT_EQ(static_cast<void*>(item), device->TreeItem);
        device->Release();
    }
}

TEST_F(DeviceTreeTest, ChannelsFollowTheLoginState)
{
    bench.Online(1);
    tree->RefreshDevice(1);
    CLiveTreeItem* gate = tree->DeviceItem(1);
    ASSERT_EQ(4, gate->childCount());
    EXPECT_TRUE(gate->isExpanded());
    for (int channel = 0; channel < 4; ++channel) {
        const TREE_NODE_INFO* node = NodeOf(gate->child(channel));
        EXPECT_EQ(live::kNodeChannel, node->type);
        EXPECT_EQ(1, node->id);
        EXPECT_EQ(channel, node->channel);
    }
    EXPECT_EQ(bench.center.GetChannelName(1, 2), gate->child(2)->text(0));
    // A second refresh keeps the channels as they are.
    QTreeWidgetItem* first = gate->child(0);
    tree->RefreshDevice(1);
    EXPECT_EQ(first, gate->child(0));

    bench.center.SetDeviceState(1, core::kDeviceOffline);
    tree->RefreshDevice(1);
    EXPECT_EQ(0, gate->childCount());
    // An unknown device changes nothing.
    tree->RefreshDevice(99);
    EXPECT_EQ(4, tree->DeviceCount());
}

TEST_F(DeviceTreeTest, DoubleClickOnAChannelAsksToOpenIt)
{
    bench.Online(4);
    tree->RefreshDevice(4);
    QSignalSpy opens(tree.get(), &CDeviceTreeWidget::sig_openChannel);
    emit tree->Tree()->itemDoubleClicked(tree->DeviceItem(4)->child(2), 0);
    emit tree->Tree()->itemDoubleClicked(tree->DeviceItem(4), 0);
    emit tree->Tree()->itemDoubleClicked(tree->GroupItem(5), 0);
    ASSERT_EQ(1, opens.count());
    EXPECT_EQ(4, opens.at(0).at(0).toInt());
    EXPECT_EQ(2, opens.at(0).at(1).toInt());
}

TEST_F(DeviceTreeTest, QueuedItemsAreUsedOnlyWhileTheirDeviceHoldsThem)
{
    CLiveTreeItem* gate = tree->DeviceItem(1);
    // The login reply names the device's item: its channels appear.
    tree->CreateDevChannelItem(gate, 1, 4);
    EXPECT_EQ(4, gate->childCount());
    // Another device's item, or one that is gone, is not used.
    tree->CreateDevChannelItem(tree->DeviceItem(4), 1, 2);
    EXPECT_EQ(4, gate->childCount());
    void* stale = tree->DeviceItem(2);
    tree->RemoveDevice(2);
    tree->SetDevImage(stale, live::kIconOnline);
    tree->SetChannelImage(stale, 0, live::kIconOnline);
    tree->CreateDevChannelItem(stale, 2, 2);
    EXPECT_EQ(nullptr, tree->DeviceItem(2));
    // Channels outside the device are ignored.
    tree->SetChannelImage(gate, 4, live::kIconOnline);
    tree->SetChannelImage(gate, -1, live::kIconOnline);
    EXPECT_EQ(4, gate->childCount());
}

TEST_F(DeviceTreeTest, MenuEntriesReachTheDisplayWithDeviceAndChannel)
{
    bench.Online(1);
    tree->RefreshDevice(1);
    CLiveTreeItem* gate = tree->DeviceItem(1);
    EXPECT_FALSE(tree->MenuFor(gate).empty());
    EXPECT_TRUE(tree->MenuFor(tree->GroupItem(5)).empty());
    EXPECT_EQ(2u, tree->MenuFor(gate->child(1)).size());
    QSignalSpy actions(tree.get(), &CDeviceTreeWidget::sig_menuAction);
    tree->TriggerMenu(gate, live::kMenuOpenAllMain);
    tree->TriggerMenu(gate->child(1), live::kMenuSubStream);
    tree->TriggerMenu(tree->GroupItem(5), live::kMenuOpenAllMain);
    ASSERT_EQ(2, actions.count());
    EXPECT_EQ(QList<QVariant>({live::kMenuOpenAllMain, 1, 0}), actions.at(0));
    EXPECT_EQ(QList<QVariant>({live::kMenuSubStream, 1, 1}), actions.at(1));
}

TEST_F(DeviceTreeTest, RemovalClimbsTheGroupsLeftEmpty)
{
    tree->RemoveDevice(1);
    tree->RemoveDevice(2);
    tree->RemoveDevice(3);
    ASSERT_NE(nullptr, tree->GroupItem(5));
    DEVICE_INFO* device = bench.center.FindDevice(1);
    EXPECT_EQ(nullptr, device->TreeItem);
    device->Release();
    tree->RemoveDevice(4);
    EXPECT_EQ(nullptr, tree->GroupItem(5));
    EXPECT_EQ(nullptr, tree->GroupItem(0));
    EXPECT_EQ(0, tree->Tree()->topLevelItemCount());
    // A second removal of a gone device is harmless.
    tree->RemoveDevice(4);
}

// The device pages make the tree read the data center again after each change: a device deleted
// and then added back, under nested groups. Every rebuild leaves the data center pointing at the
// items the tree holds now.
TEST_F(DeviceTreeTest, RebuildsAfterADeviceIsDeletedAndAddedBack)
{
    ORG_INFO inner{};
    inner.OrgID = 5;
    std::strcpy(inner.OrgName, "Inner");
    const int innerId = bench.center.AddGroup(inner);
    ASSERT_GT(innerId, 0);
    DEVICE_INFO* stored = bench.center.FindDevice(4);
    DEVICE_INFO yard = *stored;
    stored->Release();
    yard.OrgID = innerId;
    bench.center.DeleteDevice(4);
    tree->Rebuild();
    EXPECT_EQ(3, tree->DeviceCount());
    EXPECT_EQ(nullptr, tree->DeviceItem(4));

    yard.ID = 0;
    yard.TreeItem = nullptr;
    const int added = bench.center.AddDevice(yard);
    ASSERT_GT(added, 0);
    tree->Rebuild();
    tree->Rebuild();
    EXPECT_EQ(4, tree->DeviceCount());
    ASSERT_NE(nullptr, tree->DeviceItem(added));
    EXPECT_EQ(tree->GroupItem(innerId), tree->DeviceItem(added)->parent());
    EXPECT_EQ(tree->GroupItem(5), tree->GroupItem(innerId)->parent());
    for (int devId : {1, 2, 3, added}) {
        DEVICE_INFO* device = bench.center.FindDevice(devId);
        ASSERT_NE(nullptr, device) << devId;
        EXPECT_EQ(static_cast<void*>(tree->DeviceItem(devId)), device->TreeItem) << devId;
        device->Release();
    }
    for (int groupId : {0, 5, innerId}) {
        ORG_INFO group;
        ASSERT_EQ(0, bench.center.GetGroup(groupId, group)) << groupId;
        EXPECT_EQ(static_cast<void*>(tree->GroupItem(groupId)), group.TreeItem) << groupId;
    }
}

}  // namespace
