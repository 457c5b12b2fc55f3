// The live device tree over nested groups, a 16-channel recorder, a camera with alarm outputs,
// a 40-channel recorder and two video groups: channels and alarm outputs by login state, channel
// names, device states from another thread, removal of empty groups, video groups, double clicks
// and the group menu entries.
#include "app/live/DeviceTreeWidget.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/live/LiveConstants.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstring>
#include <memory>
#include <thread>

namespace {

// Groups 1 > 2 > 3; the recorder "DVR" (16 channels) alone in group 3; in group 1 the camera
// "Cam" (protocol 3, two alarm outputs once logged in) and the recorder "NVR" (40 channels);
// video groups 20 and 21.
const char* kTreeDevices = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="1" OrgID="0" OrgName="One" OrgType="0">
      <Org ID="2" OrgID="1" OrgName="Two" OrgType="0">
        <Org ID="3" OrgID="2" OrgName="Three" OrgType="0" />
      </Org>
    </Org>
    <Org ID="20" OrgID="0" OrgName="Watch" OrgType="1" />
    <Org ID="21" OrgID="0" OrgName="Lobby" OrgType="1" />
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="DVR" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="16" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="3" />
  <Device ID="2" bIp="0" MAC="" DevName="Cam" Adress="10.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="3" DevType="2" OrgID="1" />
  <Device ID="3" bIp="3" MAC="" DevName="NVR" Adress="10.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="40" DigitChannel="0" AlarmChannel="0" DevFac="1" DevType="1" OrgID="1" />
</DeviceInfo>
<VideoChannelInfo>
  <Video ID="1" ChannelNo="0" OrgID="20" />
  <Video ID="3" ChannelNo="35" OrgID="20" />
  <Video ID="1" ChannelNo="0" OrgID="21" />
  <Video ID="2" ChannelNo="0" OrgID="21" />
</VideoChannelInfo>
)";

class DeviceTreeStructureTest : public ::testing::Test {
protected:
    DeviceTreeStructureTest()
    {
        center.EditDevice(2, [](DEVICE_INFO& d) { d.AlarmOutChannel = 2; });
        tree = std::make_unique<CDeviceTreeWidget>(nullptr, center, context);
    }

    void SetOnline(int devId, bool online)
    {
        center.EditDevice(devId, [online](DEVICE_INFO& d) { d.LoginHandle = online ? 5 : 0; });
        center.SetDeviceState(devId, online ? core::kDeviceOnline : core::kDeviceOffline);
        COMMAND_MSG msg{};
        msg.Code = NOTIFY_LOGIN_STATE;
        msg.DeviceID = devId;
        tree->OnDeviceMessage(&msg);
    }

    static const TREE_NODE_INFO* NodeOf(const QTreeWidgetItem* item)
    {
        return static_cast<const CLiveTreeItem*>(item)->node();
    }

    QStringList Texts(const QTreeWidgetItem* item) const
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    coretest::TempTree folders;
    CDataCenter center;
    coretest::LoadedDataCenter loaded{center, kTreeDevices};
    CAppContext context{folders.ProgramFolder()};
    std::unique_ptr<CDeviceTreeWidget> tree;
};

TEST_F(DeviceTreeStructureTest, GroupsDevicesAndVideoGroupsAtStart)
{
    CLiveTreeItem* root = tree->GroupItem(0);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ((QStringList{"One", "Watch", "Lobby"}), Texts(root));
    EXPECT_EQ((QStringList{"Two", "Cam", "NVR"}), Texts(tree->GroupItem(1)));
    EXPECT_EQ(tree->GroupItem(3), tree->DeviceItem(1)->parent());
    // Group records hold their items.
    ORG_INFO group;
    ASSERT_EQ(0, center.GetGroup(3, group));
    EXPECT_EQ(static_cast<void*>(tree->GroupItem(3)), group.TreeItem);
    // Video groups and their channels.
    CLiveTreeItem* watch = tree->GroupItem(20);
    ASSERT_NE(nullptr, watch);
    EXPECT_EQ(live::kNodeVideoGroup, watch->node()->type);
    ASSERT_EQ(2, watch->childCount());
    EXPECT_EQ(QStringLiteral("DVR:") + center.GetChannelName(1, 0), watch->child(0)->text(0));
    const TREE_NODE_INFO* node = NodeOf(watch->child(1));
    EXPECT_EQ(live::kNodeVideoChannel, node->type);
    EXPECT_EQ(3, node->id);
    EXPECT_EQ(35, node->channel);
    EXPECT_EQ(20, node->reserved);
    EXPECT_EQ(2, tree->GroupItem(21)->childCount());
}

TEST_F(DeviceTreeStructureTest, ChannelsAndAlarmOutputsFollowTheLoginState)
{
    KD_CHANNELNAME_CFG names{};
    std::strcpy(names.Channels[0].Name, "Front");
    // A name that fills its slot without a terminator stops at the slot's end.
    std::memset(names.Channels[1].Name, 'x', sizeof names.Channels[1].Name);
    center.SetChannelNames(3, &names);

    SetOnline(1, true);
    SetOnline(2, true);
    SetOnline(3, true);
    CLiveTreeItem* dvr = tree->DeviceItem(1);
    CLiveTreeItem* cam = tree->DeviceItem(2);
    CLiveTreeItem* nvr = tree->DeviceItem(3);
    ASSERT_EQ(16, dvr->childCount());
    EXPECT_TRUE(dvr->isExpanded());
    EXPECT_EQ(live::kNodeChannel, NodeOf(dvr->child(15))->type);
    // The camera stands for its channel: only its alarm outputs hang below it.
    ASSERT_EQ(2, cam->childCount());
    EXPECT_FALSE(cam->isExpanded());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(live::kNodeAlarmOut, NodeOf(cam->child(i))->type);
        EXPECT_EQ(i, NodeOf(cam->child(i))->channel);
        EXPECT_EQ(QStringLiteral("Dev.Alarm output Channel%1").arg(i + 1), cam->child(i)->text(0));
    }
    // Recorders of other protocols report no alarm outputs; names from the block, channels from
    // the 33rd on by default.
    ASSERT_EQ(40, nvr->childCount());
    EXPECT_EQ(QStringLiteral("Front"), nvr->child(0)->text(0));
    EXPECT_EQ(QString(128, QLatin1Char('x')), nvr->child(1)->text(0));
    EXPECT_EQ(center.GetChannelName(3, 2), nvr->child(2)->text(0));
    for (int c = 32; c < 40; ++c)
        EXPECT_EQ(QStringLiteral("Playback.Channel%1").arg(c + 1), nvr->child(c)->text(0)) << c;

    // A second online message keeps the items.
    QTreeWidgetItem* first = dvr->child(0);
    SetOnline(1, true);
    EXPECT_EQ(first, dvr->child(0));

    SetOnline(1, false);
    SetOnline(2, false);
    EXPECT_EQ(0, dvr->childCount());
    EXPECT_EQ(0, cam->childCount());
    EXPECT_EQ(40, nvr->childCount());

    // Unknown devices and other codes change nothing.
    COMMAND_MSG other{};
    other.Code = NOTIFY_LOGIN_STATE;
    other.DeviceID = 99;
    EXPECT_EQ(0, tree->OnDeviceMessage(&other));
    other.Code = 5;
    other.DeviceID = 3;
    center.SetDeviceState(3, core::kDeviceOffline);
    tree->OnDeviceMessage(&other);
    EXPECT_EQ(0, tree->OnDeviceMessage(nullptr));
    EXPECT_EQ(40, nvr->childCount());
}

TEST_F(DeviceTreeStructureTest, DeviceStatesFromAnotherThreadArriveOnTheGuiThread)
{
    center.SetDeviceState(1, core::kDeviceOnline);
    COMMAND_MSG msg{};
    msg.Code = NOTIFY_LOGIN_STATE;
    msg.DeviceID = 1;
    std::thread dispatch([this, &msg] { tree->OnDeviceMessage(&msg); });
    dispatch.join();
    EXPECT_EQ(0, tree->DeviceItem(1)->childCount());
    QCoreApplication::processEvents();
    EXPECT_EQ(16, tree->DeviceItem(1)->childCount());
}

TEST_F(DeviceTreeStructureTest, ChannelNamesRefreshLeavesAlarmOutputsAlone)
{
    SetOnline(2, true);
    SetOnline(3, true);
    KD_CHANNELNAME_CFG names{};
    std::strcpy(names.Channels[3].Name, "Stairs");
    center.SetChannelNames(3, &names);
    center.SetChannelNames(2, &names);
    tree->RefreshChannelNames(3);
    tree->RefreshChannelNames(2);
    EXPECT_EQ(QStringLiteral("Stairs"), tree->DeviceItem(3)->child(3)->text(0));
    EXPECT_EQ(QStringLiteral("Dev.Alarm output Channel1"), tree->DeviceItem(2)->child(0)->text(0));
    tree->RefreshChannelNames(99);
}

TEST_F(DeviceTreeStructureTest, RemovingTheOnlyDeviceOfANestedGroupRemovesTheEmptyGroups)
{
    void* stale = tree->DeviceItem(1);
    tree->RemoveDevice(1);
    EXPECT_EQ(nullptr, tree->DeviceItem(1));
    EXPECT_EQ(nullptr, tree->GroupItem(3));
    EXPECT_EQ(nullptr, tree->GroupItem(2));
    ASSERT_NE(nullptr, tree->GroupItem(1));
    EXPECT_EQ((QStringList{"Cam", "NVR"}), Texts(tree->GroupItem(1)));
    ORG_INFO group;
    ASSERT_EQ(0, center.GetGroup(2, group));
    EXPECT_EQ(nullptr, group.TreeItem);
    // Queued calls that still name the removed item touch nothing.
    tree->CreateDevChannelItem(stale, 1, 16);
    tree->SetDevImage(stale, live::kIconOnline);
    tree->SetChannelImage(stale, 0, live::kIconPlaying);
    tree->SetAlarmOutImage(stale, 0, live::kIconOnline);
    tree->DeleteDevTreeItem(stale, true);
    EXPECT_EQ(nullptr, tree->DeviceItem(1));
    // Without deletion only the children go.
    SetOnline(3, true);
    tree->DeleteDevTreeItem(tree->DeviceItem(3), false);
    ASSERT_NE(nullptr, tree->DeviceItem(3));
    EXPECT_EQ(0, tree->DeviceItem(3)->childCount());
}

TEST_F(DeviceTreeStructureTest, VideoGroupsFollowAddsAndDeletes)
{
    tree->AddVideoGroup(Video_Channel{3, 21, 4});
    ASSERT_EQ(3, tree->GroupItem(21)->childCount());
    EXPECT_EQ(QStringLiteral("NVR:") + center.GetChannelName(3, 4), tree->GroupItem(21)->child(2)->text(0));
    // A group that does not exist takes nothing.
    tree->AddVideoGroup(Video_Channel{3, 77, 4});

    // One channel of one group.
    center.AddVideoGroupChannel(Video_Channel{3, 21, 4});
    tree->DelVideoGroup(Video_Channel{3, 21, 4});
    EXPECT_EQ(2, tree->GroupItem(21)->childCount());
    // A deleted device leaves every video group.
    tree->DelVideoGroup(Video_Channel{1, 0, -1});
    EXPECT_EQ(1, tree->GroupItem(20)->childCount());
    EXPECT_EQ(1, tree->GroupItem(21)->childCount());
    int groupId = 0;
    QList<Video_Channel> channels;
    for (int more = center.FirstVideoGroup(groupId, channels); more == 0;
         more = center.NextVideoGroup(groupId, channels)) {
        for (const Video_Channel& channel : channels)
            EXPECT_NE(1, channel.DevID) << groupId;
    }
}

TEST_F(DeviceTreeStructureTest, DoubleClicksByNode)
{
    QSignalSpy logins(tree.get(), &CDeviceTreeWidget::sig_loginDevice);
    QSignalSpy opens(tree.get(), &CDeviceTreeWidget::sig_openChannel);
    QSignalSpy outputs(tree.get(), &CDeviceTreeWidget::sig_alarmOutput);
    // A logged-out recorder logs in; an online one does nothing; a camera opens itself.
    center.SetDeviceState(1, core::kDeviceLoggedOut);
    tree->DoubleClickItem(tree->DeviceItem(1));
    SetOnline(3, true);
    tree->DoubleClickItem(tree->DeviceItem(3));
    tree->DoubleClickItem(tree->DeviceItem(2));
    tree->DoubleClickItem(tree->GroupItem(1));
    tree->DoubleClickItem(tree->GroupItem(20));
    tree->DoubleClickItem(tree->GroupItem(20)->child(1));
    ASSERT_EQ(1, logins.count());
    EXPECT_EQ(1, logins.at(0).at(0).toInt());
    ASSERT_EQ(2, opens.count());
    EXPECT_EQ(QList<QVariant>({2, 0}), opens.at(0));
    EXPECT_EQ(QList<QVariant>({3, 35}), opens.at(1));

    // Alarm outputs switch between on and off as their state comes back.
    SetOnline(2, true);
    CLiveTreeItem* cam = tree->DeviceItem(2);
    tree->DoubleClickItem(cam->child(1));
    tree->SetAlarmOutImage(cam, 1, live::kIconOnline);
    tree->DoubleClickItem(cam->child(1));
    ASSERT_EQ(2, outputs.count());
    EXPECT_EQ(QList<QVariant>({2, 1, 1}), outputs.at(0));
    EXPECT_EQ(QList<QVariant>({2, 1, 0}), outputs.at(1));
}

TEST_F(DeviceTreeStructureTest, GroupMenuEntries)
{
    QSignalSpy lists(tree.get(), &CDeviceTreeWidget::sig_openChannelList);
    QSignalSpy actions(tree.get(), &CDeviceTreeWidget::sig_menuAction);
    tree->TriggerMenu(tree->GroupItem(20), live::kMenuGroupOpenSub);
    ASSERT_EQ(1, lists.count());
    const auto channels = lists.at(0).at(0).value<QVector<Video_Channel>>();
    ASSERT_EQ(2, channels.size());
    EXPECT_EQ(1, channels[0].DevID);
    EXPECT_EQ(35, channels[1].ChannelNo);
    EXPECT_EQ(live::kSubStream, lists.at(0).at(1).toInt());

    // Time for the logged-in devices of protocols 0 and 1 in the area group and below.
    SetOnline(3, true);
    SetOnline(2, true);
    tree->TriggerMenu(tree->GroupItem(1), live::kMenuGroupSyncTime);
    ASSERT_EQ(1, actions.count());
    EXPECT_EQ(QList<QVariant>({live::kMenuSyncTime, 3, 0}), actions.at(0));

    // Deleting one video-group channel, then a whole video group.
    tree->TriggerMenu(tree->GroupItem(21)->child(0), live::kMenuDeleteVideoChannel);
    EXPECT_EQ(1, tree->GroupItem(21)->childCount());
    tree->TriggerMenu(tree->GroupItem(20), live::kMenuDeleteVideoGroup);
    EXPECT_EQ(nullptr, tree->GroupItem(20));
    ORG_INFO gone;
    EXPECT_NE(0, center.GetGroup(20, gone));
    // The video-group menu and no menu for area groups or alarm outputs.
    EXPECT_EQ(3u, tree->MenuFor(tree->GroupItem(21)).size());
    EXPECT_TRUE(tree->MenuFor(tree->GroupItem(1)).empty());
    EXPECT_TRUE(tree->MenuFor(tree->DeviceItem(2)->child(0)).empty());
}

}  // namespace
