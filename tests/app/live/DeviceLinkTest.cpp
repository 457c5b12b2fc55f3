// The link between the configuration handle, the live tree and the channel-name editor:
// fetched names rename the tree's channels and failures are shown.
#include "app/live/DeviceLink.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/hub/CommandHub.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/devices/ChannelNameRules.h"
#include "app/devices/ChannelNameWidget.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/live/LiveConstants.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

class DeviceLinkTest : public devicestest::DevicePagesTest {
protected:
    DeviceLinkTest()
    {
        center.EditDevice(1, [](DEVICE_INFO& d) { d.LoginHandle = 3; });
        center.SetDeviceState(1, core::kDeviceOnline);
        tree = std::make_unique<CDeviceTreeWidget>(nullptr);
        hub::HANDLE_SET handles;
        handles.configure = CConfigureHandle::GetInstance();
        joined = std::make_unique<hub::CHandleLinks>(hub, handles, nullptr);
        link = std::make_unique<CDeviceLink>(*CConfigureHandle::GetInstance(), tree.get());
    }

    CCommandHub hub{*CAppContext::GetInstance()};
    // The main window's handle links take the handle's posts to the hub and its replies back.
    std::unique_ptr<hub::CHandleLinks> joined;
    std::unique_ptr<CDeviceTreeWidget> tree;
    std::unique_ptr<CDeviceLink> link;
};

TEST_F(DeviceLinkTest, FetchedNamesRenameTheTreesChannels)
{
    CLiveTreeItem* gate = tree->DeviceItem(1);
    ASSERT_NE(nullptr, gate);
    ASSERT_EQ(4, gate->childCount());
    KD_CHANNELNAME_CFG names;
    std::memset(&names, 0, sizeof names);
    devices::StoreChannelName(names, 0, QStringLiteral("Hall-Wide"));
    center.SetChannelNames(1, &names);
    // A reply to request 264 with result 0, through the hub as the dispatcher hands it over.
    COMMAND_MSG request{};
    request.Code = CMD_GET_CHANNEL_NAME;
    request.DeviceID = 1;
    hub.PostCommand(&request);
    COMMAND_MSG reply = request;
    reply.Kind = MSG_KIND_REPLY;
    hub.DispatchMessage(reply);
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringLiteral("Hall-Wide"), gate->child(0)->text(0));
    // A channel without a reported name keeps the tree's own default.
    EXPECT_EQ(center.GetChannelName(1, 1), gate->child(1)->text(0));
}

TEST_F(DeviceLinkTest, TheTreesNameEntryOpensOneEditorFilledWithTheFetchedNames)
{
    CLiveTreeItem* gate = tree->DeviceItem(1);
    ASSERT_NE(nullptr, gate);
    EXPECT_EQ(nullptr, tree->ChannelNameDialog());
    KD_CHANNELNAME_CFG names;
    std::memset(&names, 0, sizeof names);
    devices::StoreChannelName(names, 0, QStringLiteral("Hall-Wide"));
    devices::StoreChannelName(names, 1, QStringLiteral("Hall-Door"));
    // The editor waits for the device's names; they come in while it waits.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            center.SetChannelNames(1, &names);
            link->slot_RefreshChannelName(1);
        });
    };
    answer();
    tree->TriggerMenu(gate, live::kMenuChannelNames);
    CChannelNameWidget* editor = tree->ChannelNameDialog();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(nullptr, editor->parentWidget());
    EXPECT_EQ(1, editor->DeviceId());
    EXPECT_EQ(QStringLiteral("Hall-Wide"), editor->Edit(0)->text());
    EXPECT_EQ(QStringLiteral("Hall-Door"), editor->Edit(1)->text());
    EXPECT_TRUE(editor->m_btnOK->isEnabled());
    EXPECT_EQ(QStringLiteral("Hall-Door"), gate->child(1)->text(0));
    // Asked again, the same editor serves.
    answer();
    tree->TriggerMenu(gate, live::kMenuChannelNames);
    EXPECT_EQ(editor, tree->ChannelNameDialog());
    // Channels and groups do not open it.
    tree->TriggerMenu(gate->child(0), live::kMenuChannelNames);
    EXPECT_EQ(editor, tree->ChannelNameDialog());
}

TEST_F(DeviceLinkTest, FailuresAreShown)
{
    link->slot_GetChannelNameRes(1, -1);
    link->slot_SetChannelResult(1, -1);
    link->slot_SetChannelResult(1, 0);
    EXPECT_EQ((QStringList{QStringLiteral("Config.tip.Get param error!"), QStringLiteral("Config.tip.Set param error!")}),
              prompts);
}

TEST_F(DeviceLinkTest, RefusedNameWritesAreReported)
{
    COMMAND_MSG request{};
    request.Code = CMD_SET_CHANNEL_NAME;
    request.DeviceID = 1;
    hub.PostCommand(&request);
    COMMAND_MSG reply = request;
    reply.Kind = MSG_KIND_REPLY;
    reply.Result = -1;
    hub.DispatchMessage(reply);
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringList{QStringLiteral("Config.tip.Set param error!")}, prompts);
}

}  // namespace
