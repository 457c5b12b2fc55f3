// The device tree's video groups and what the operator does on the tree: double clicks and the
// context menu.
#include "app/live/DeviceTreeWidget.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/devices/ChannelNameWidget.h"
#include "app/live/LiveConstants.h"
#include "app/live/LiveText.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidgetItemIterator>

namespace {

// The cast is unchecked, so pass only items of this tree, which are created as CLiveTreeItem.
const TREE_NODE_INFO* NodeOf(const QTreeWidgetItem* item)
{
    return static_cast<const CLiveTreeItem*>(item)->node();
}

}  // namespace

// Adds one channel row below its video group; a channel whose device is unknown gets none. The
// device record is held from FindDevice to Release, so its text is copied in between and the
// record is not touched afterwards.
void CDeviceTreeWidget::AddVideoChannelItem(CLiveTreeItem* group, const Video_Channel& channel)
{
    DEVICE_INFO* device = m_center.FindDevice(channel.DevID);
    if (device == nullptr)
        return;
    const QString deviceText = DeviceText(*device);
    device->Release();
    auto* item = new CLiveTreeItem(live::kNodeVideoChannel, channel.DevID, channel.ChannelNo);
    // Keeps the id of the owning group in the row itself: RemoveVideoChannels and TriggerMenu use
    // it to address the stored entry.
    item->node()->reserved = group->node()->id;
    item->setText(0, QStringLiteral("%1:%2").arg(deviceText, m_center.GetChannelName(channel.DevID, channel.ChannelNo)));
    item->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, live::kIconIdle));
    group->addChild(item);
}

void CDeviceTreeWidget::AddVideoGroup(Video_Channel channel)
{
    // Builds the group's row, and those of its parents, if they are not there yet. The channel is
    // not shown when the group cannot be resolved.
    if (CLiveTreeItem* group = EnsureGroupItem(channel.OrgID))
        AddVideoChannelItem(group, channel);
}

void CDeviceTreeWidget::RemoveVideoChannels(CLiveTreeItem* group, const Video_Channel& channel, bool allChannels)
{
    // Runs backwards because DestroyItem takes the row out and moves the later ones up; going
    // forwards would skip the row after each deleted one.
    for (int i = group->childCount() - 1; i >= 0; --i) {
        const TREE_NODE_INFO* node = NodeOf(group->child(i));
        if (node->id != channel.DevID || (!allChannels && node->channel != channel.ChannelNo))
            continue;
        // Has to come before DestroyItem, since node belongs to the row that is deleted there.
        m_center.DeleteVideoGroupChannel(channel.DevID, node->reserved, channel.ChannelNo);
        DestroyItem(group->child(i));
    }
}

void CDeviceTreeWidget::DelVideoGroup(Video_Channel channel)
{
    // A group id other than 0 limits the removal to that group; 0 means every video group, and
    // then channel -1 stands for all channels of the device.
    if (channel.OrgID != 0) {
        if (CLiveTreeItem* group = m_groups.value(channel.OrgID, nullptr)) {
            if (group->node()->type == live::kNodeVideoGroup)
                RemoveVideoChannels(group, channel, false);
        }
        // Called outside the row search, so the stored entry is also deleted when the tree has no
        // row for it.
        m_center.DeleteVideoGroupChannel(channel.DevID, channel.OrgID, channel.ChannelNo);
        return;
    }
    // A deleted device: its channels leave every video group.
    const bool all = channel.ChannelNo == -1;
    // One call clears the stored entries of the whole device; the loop below then takes the rows
    // away.
    if (all)
        m_center.DeleteDeviceVideoChannels(channel.DevID);
    const QList<CLiveTreeItem*> groups = m_groups.values();
    for (CLiveTreeItem* group : groups) {
        if (group->node()->type == live::kNodeVideoGroup)
            RemoveVideoChannels(group, channel, all);
    }
}

void CDeviceTreeWidget::DeleteVideoGroup(CLiveTreeItem* group)
{
    // Copied first, because the last call frees the group's node. The channel rows are deleted
    // together with their group row.
    const int id = group->node()->id;
    m_center.DeleteGroupVideoChannels(id);
    m_center.DeleteGroup(id, true);
    DestroyItem(group);
}

// Lists the channels a group command applies to. A video group is read from its rows, in the order
// shown; an area group is read from the data center, so devices without channel rows count too.
// Devices with 4 and 16 channels give 20 entries.
QVector<Video_Channel> CDeviceTreeWidget::GroupChannels(const TREE_NODE_INFO& node) const
{
    QVector<Video_Channel> channels;
    if (node.type == live::kNodeVideoGroup) {
        const CLiveTreeItem* group = m_groups.value(node.id, nullptr);
        for (int i = 0; group != nullptr && i < group->childCount(); ++i) {
            const TREE_NODE_INFO* child = NodeOf(group->child(i));
            channels.append(Video_Channel{child->id, node.id, child->channel});
        }
        return channels;
    }
    // An area group: every channel of every device of the group and the groups below it.
    QList<GROUP_DEVICE_ITEM> devices;
    m_center.GetGroupDeviceList(node.id, devices);
    for (const GROUP_DEVICE_ITEM& entry : devices) {
        DEVICE_INFO* device = m_center.FindDevice(entry.DevID);
        if (device == nullptr)
            continue;
        const int total = device->TotalChannel;
        device->Release();
        // Channels count from 0, so a device with 4 channels gives 0 to 3. OrgID is the group that
        // was asked for, even if the device sits in a group below it.
        for (int c = 0; c < total; ++c)
            channels.append(Video_Channel{entry.DevID, node.id, c});
    }
    return channels;
}

void CDeviceTreeWidget::DoubleClickItem(const QTreeWidgetItem* item)
{
    // Has to come before NodeOf, which reads the item.
    if (item == nullptr || !ItemStillShown(item))
        return;
    const TREE_NODE_INFO* node = NodeOf(item);
    switch (node->type) {
    case live::kNodeDevice: {
        DEVICE_INFO* device = m_center.FindDevice(node->id);
        if (device == nullptr)
            return;
        const bool camera = live::IsCameraType(device->DevType);
        device->Release();
        // A camera has no channel rows, so its own row opens channel 0 whatever its login state.
        // Another device is asked to log in only when it is logged out; in other states the double
        // click does nothing.
        if (camera)
            emit sig_openChannel(node->id, 0);
        else if (m_center.GetDeviceState(node->id) == core::kDeviceLoggedOut)
            emit sig_loginDevice(node->id);
        break;
    }
    case live::kNodeChannel:
    case live::kNodeVideoChannel:
        emit sig_openChannel(node->id, node->channel);
        break;
    case live::kNodeAlarmOut:
        // reserved is the state last set by SetAlarmOutImage, and the signal asks for the
        // opposite: 1 sends 0, and 0 sends 1.
        emit sig_alarmOutput(node->id, node->channel, node->reserved != 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

// Collects the facts about the node and leaves the choice of entries to TreeMenuEntries. A null
// item, as from a click beside the rows, gives an empty list and so no menu.
std::vector<live::TREE_MENU_ENTRY> CDeviceTreeWidget::MenuFor(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return {};
    const TREE_NODE_INFO* node = NodeOf(item);
    live::TREE_MENU_NODE menu;
    menu.nodeType = node->type;
    if (node->type == live::kNodeDevice || node->type == live::kNodeChannel || node->type == live::kNodeVideoChannel) {
        DEVICE_INFO* device = m_center.FindDevice(node->id);
        // If the device is gone, the fields set here keep their defaults, while the state is still
        // asked for by id.
        if (device != nullptr) {
            menu.deviceExists = true;
            menu.protocol = device->DevFac;
            menu.deviceType = device->DevType;
            menu.addressKind = device->bIp;
            menu.secondLoginFlag = device->CfgLoginFlag;
            menu.talkChannels = device->TalkChannel;
            device->Release();
        }
        menu.state = m_center.GetDeviceState(node->id);
        menu.talking = m_context.m_nTalkingDevice.load() == node->id;
    }
    return live::TreeMenuEntries(menu);
}

void CDeviceTreeWidget::TriggerMenu(const QTreeWidgetItem* item, int code)
{
    // The item may have gone with its device or group while the menu was open.
    if (item == nullptr || !ItemStillShown(item))
        return;
    const TREE_NODE_INFO* node = NodeOf(item);
    switch (node->type) {
    case live::kNodeDevice:
        // Name editing is handled inside the tree; other device commands go out with channel 0, as
        // the row stands for the whole device.
        if (code == live::kMenuChannelNames)
            EditChannelNames(node->id);
        else
            emit sig_menuAction(code, node->id, 0);
        break;
    case live::kNodeChannel:
        emit sig_menuAction(code, node->id, node->channel);
        break;
    case live::kNodeVideoChannel:
        if (code == live::kMenuDeleteVideoChannel) {
            // The stored entry goes first, because node is freed with the item. The const_cast is
            // needed since the handlers take items as const.
            m_center.DeleteVideoGroupChannel(node->id, node->reserved, node->channel);
            DestroyItem(const_cast<QTreeWidgetItem*>(item));
        } else {
            emit sig_menuAction(code, node->id, node->channel);
        }
        break;
    case live::kNodeVideoGroup:
    case live::kNodeGroup:
        // Opening works for both kinds of group; the branches below each check the type again, so
        // a code that does not fit the node does nothing.
        if (code == live::kMenuGroupOpenMain || code == live::kMenuGroupOpenSub) {
            emit sig_openChannelList(GroupChannels(*node),
                                     code == live::kMenuGroupOpenMain ? live::kMainStream : live::kSubStream);
        } else if (code == live::kMenuDeleteVideoGroup && node->type == live::kNodeVideoGroup) {
            // Looked up by id to get the item without const; node must not be used after this
            // call.
            DeleteVideoGroup(m_groups.value(node->id));
        } else if (code == live::kMenuGroupCloseAll && node->type == live::kNodeGroup) {
            emit sig_closeChannelList(GroupChannels(*node));
        } else if (code == live::kMenuGroupSyncTime && node->type == live::kNodeGroup) {
            QList<GROUP_DEVICE_ITEM> devices;
            m_center.GetGroupDeviceList(node->id, devices);
            for (const GROUP_DEVICE_ITEM& entry : devices) {
                // Sends one time command per device. Devices without a login handle are passed
                // over, and so are those whose DevFac is neither 0 nor ONVIF.
                if (entry.LoginHandle != 0 && (entry.DevFac == 0 || entry.DevFac == protocol::kOnvif))
                    emit sig_menuAction(live::kMenuSyncTime, entry.DevID, 0);
            }
        }
        break;
    default:
        break;
    }
}

void CDeviceTreeWidget::EditChannelNames(int devId)
{
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    // Copied so that the record can be released before the editor is created and shown.
    const int channels = device->TotalChannel;
    device->Release();
    // One editor, kept for later devices; it has no parent and goes with the tree.
    if (m_channelNames == nullptr)
        m_channelNames = new CChannelNameWidget();
    m_channelNames->show();
    m_channelNames->GetChannelName(devId, channels);
}

void CDeviceTreeWidget::OnRightClick(QTreeWidgetItem* item)
{
    const std::vector<live::TREE_MENU_ENTRY> entries = MenuFor(item);
    if (entries.empty())
        return;
    QMenu menu;
    // The code travels as the action's data, so neither the order nor the translated text matters
    // when the choice is read back.
    for (const live::TREE_MENU_ENTRY& entry : entries)
        menu.addAction(live::Tr(entry.key))->setData(entry.code);
    // exec runs its own event loop, in which queued device messages can delete the item;
    // TriggerMenu therefore looks for it again. The result is null when the menu is dismissed.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen != nullptr)
        TriggerMenu(item, chosen->data().toInt());
}

// Walks the item store and not the view, so rows hidden by the filter count as present. The cost
// grows with the number of rows, which is fine for single clicks but not for use inside a loop
// over items.
bool CDeviceTreeWidget::ItemStillShown(const QTreeWidgetItem* item) const
{
    // Compared, never read: the item may have been freed while a menu ran.
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        if (*it == item)
            return true;
    }
    return false;
}
