// The live device tree offscreen over a small device list: groups and devices, channels that
// follow the login state, the view over the hidden store (clicks and open rows through the
// search filter), items named by queued calls checked
// against their devices, and removal climbing empty groups.
#include "app/live/DeviceTreeWidget.h"

#include "app/live/LiveConstants.h"
#include "app/widgets/models/MyFilterProxyModel.h"
#include "app/widgets/models/MyFilterTreeView.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/bus/handles/HandleTestBench.h"
#include "tests/app/widgets/WidgetEvents.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

// A shown view is painted by the toolkit's raster engine, which spreads large fills over the
// toolkit's own pooled threads behind locks the thread checker cannot see: every paint would be
// reported inside the toolkit. The rows these tests click are all on the GUI thread.
constexpr bool kPaintingHiddenFromThreadChecker =
#if defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif
constexpr char kPaintingSkipped[] = "painting through the toolkit's pooled threads cannot be followed by the thread checker";

class DeviceTreeTest : public ::testing::Test {
protected:
    handletest::HandleTestBench bench;
    std::unique_ptr<CDeviceTreeWidget> tree =
        std::make_unique<CDeviceTreeWidget>(nullptr, bench.center, bench.context);

    void ShowView()
    {
        tree->resize(200, 500);
        tree->show();
        QCoreApplication::processEvents();
    }

    // A double click where the item's row is drawn in the view, as the window system delivers it.
    void DoubleClick(const QTreeWidgetItem* item)
    {
        const QModelIndex index = tree->ViewIndex(item);
        ASSERT_TRUE(index.isValid());
        tree->View()->scrollTo(index);
        QWidget* viewport = tree->View()->viewport();
        const QPoint at = tree->View()->visualRect(index).center();
        widgettest::Press(viewport, at);
        widgettest::Release(viewport, at);
        widgettest::Mouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        widgettest::Release(viewport, at);
    }

    void Click(const QPoint& at)
    {
        widgettest::Press(tree->View()->viewport(), at);
        widgettest::Release(tree->View()->viewport(), at);
        // The view lays its rows out again before the next click, as between two real clicks.
        QCoreApplication::processEvents();
    }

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

TEST_F(DeviceTreeTest, TheViewShowsTheHiddenStoreThroughItsFilter)
{
    EXPECT_TRUE(tree->Tree()->isHidden());
    EXPECT_EQ(tree->Tree()->model(), tree->View()->proxy()->sourceModel());
    const QModelIndex north = tree->ViewIndex(tree->GroupItem(5));
    ASSERT_TRUE(north.isValid());
    EXPECT_EQ(4, tree->View()->model()->rowCount(north));
    // The search keeps groups and channels and hides the devices it does not match.
    bench.Online(4);
    tree->RefreshDevice(4);
    tree->View()->searchEdit()->setText(QStringLiteral("yard"));
    ASSERT_EQ(1, tree->View()->model()->rowCount(tree->ViewIndex(tree->GroupItem(5))));
    EXPECT_FALSE(tree->ViewIndex(tree->DeviceItem(1)).isValid());
    EXPECT_EQ(4, tree->View()->model()->rowCount(tree->ViewIndex(tree->DeviceItem(4))));
}

TEST_F(DeviceTreeTest, DoubleClicksOnViewRowsReachTheItemsBehindTheFilter)
{
    if (kPaintingHiddenFromThreadChecker)
        GTEST_SKIP() << kPaintingSkipped;
    bench.Online(1);
    tree->RefreshDevice(1);
    bench.Online(4);
    tree->RefreshDevice(4);
    ShowView();
    QSignalSpy opens(tree.get(), &CDeviceTreeWidget::sig_openChannel);
    struct Case {
        const char* search;
        int devId;
        int channel;
    } cases[] = {
        {"", 4, 2},
        // Yard is the group's only row now: its channel 2 is the view's row 2 under row 0.
        {"yard", 4, 2},
        {"gate", 1, 3},
    };
    for (const Case& c : cases) {
        opens.clear();
        tree->View()->searchEdit()->setText(QString::fromLatin1(c.search));
        DoubleClick(tree->DeviceItem(c.devId)->child(c.channel));
        ASSERT_EQ(1, opens.count()) << c.search;
        EXPECT_EQ(c.devId, opens.at(0).at(0).toInt()) << c.search;
        EXPECT_EQ(c.channel, opens.at(0).at(1).toInt()) << c.search;
    }
    // Recorders and groups open nothing, and a double click leaves a recorder open.
    opens.clear();
    DoubleClick(tree->DeviceItem(1));
    DoubleClick(tree->GroupItem(5));
    EXPECT_EQ(0, opens.count());
    EXPECT_TRUE(tree->View()->isExpanded(tree->ViewIndex(tree->DeviceItem(1))));
}

TEST_F(DeviceTreeTest, OpenRowsFollowBetweenStoreAndView)
{
    QTreeView* view = tree->View();
    CLiveTreeItem* yard = tree->DeviceItem(4);
    EXPECT_TRUE(view->isExpanded(tree->ViewIndex(tree->GroupItem(5))));
    // A recorder that comes online opens in the view too.
    bench.Online(4);
    tree->RefreshDevice(4);
    EXPECT_TRUE(view->isExpanded(tree->ViewIndex(yard)));
    view->collapse(tree->ViewIndex(yard));
    EXPECT_FALSE(yard->isExpanded());
    yard->setExpanded(true);
    EXPECT_TRUE(view->isExpanded(tree->ViewIndex(yard)));
    // Hidden by the search and shown again, it is still open.
    tree->View()->searchEdit()->setText(QStringLiteral("gate"));
    EXPECT_FALSE(tree->ViewIndex(yard).isValid());
    tree->View()->searchEdit()->setText(QString());
    EXPECT_TRUE(view->isExpanded(tree->ViewIndex(yard)));
}

TEST_F(DeviceTreeTest, LeftClicksOpenAndCloseAreaGroups)
{
    if (kPaintingHiddenFromThreadChecker)
        GTEST_SKIP() << kPaintingSkipped;
    bench.Online(1);
    tree->RefreshDevice(1);
    ShowView();
    QTreeView* view = tree->View();
    CLiveTreeItem* north = tree->GroupItem(5);
    const QRect row = view->visualRect(tree->ViewIndex(north));
    // Near the row's start: the column follows its contents and narrows as rows close.
    const QPoint onRow(row.left() + 8, row.center().y());
    // On the row: the group closes, and opens again.
    Click(onRow);
    EXPECT_FALSE(north->isExpanded());
    EXPECT_FALSE(view->isExpanded(tree->ViewIndex(north)));
    Click(onRow);
    EXPECT_TRUE(north->isExpanded());
    // On its branch mark the view alone closes it, once.
    Click(QPoint(row.left() - view->indentation() / 2, row.center().y()));
    EXPECT_FALSE(north->isExpanded());
    // A device row neither opens nor closes on a single click.
    Click(onRow);
    const QRect gate = view->visualRect(tree->ViewIndex(tree->DeviceItem(1)));
    Click(QPoint(gate.left() + 8, gate.center().y()));
    EXPECT_TRUE(tree->DeviceItem(1)->isExpanded());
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
