#pragma once
// The live view's device tree: area groups with their devices, each online device's channels and
// alarm outputs, and video groups with their channels. Items are found by device or group id; an
// item pointer that arrives through a queued call is used only while the device or group it
// names still owns it. Double clicks and menu entries become requests for the display.
#include "app/core/records/BusRecords.h"
#include "app/core/records/DeviceRecords.h"
#include "app/live/TreeMenu.h"
#include "app/widgets/models/LiveTreeItem.h"

#include <QFrame>
#include <QMap>
#include <QTreeWidgetItem>
#include <QVector>

#include <memory>
#include <vector>

struct TREE_NODE_INFO;
class CAppContext;
class CChannelNameWidget;
class CDataCenter;
class CMyFilterTreeView;
class QMouseEvent;
class QMyTreeWidget;

class CDeviceTreeWidget : public QFrame {
    Q_OBJECT
public:
    CDeviceTreeWidget(QWidget* parent, CDataCenter& center, CAppContext& context);
    explicit CDeviceTreeWidget(QWidget* parent);
    ~CDeviceTreeWidget() override;

    // Builds the tree again from the data center.
    void Rebuild();
    // The hidden store that owns the items, and the view that shows them through its filter.
    QMyTreeWidget* Tree() const { return m_tree; }
    CMyFilterTreeView* View() const { return m_view; }
    // An item's row in the view (invalid while the filter hides it), and the item of a view row.
    QModelIndex ViewIndex(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemAt(const QModelIndex& viewIndex) const;
    // The channel-name editor, made by the first request to edit a device's names.
    CChannelNameWidget* ChannelNameDialog() const { return m_channelNames; }
    int DeviceCount() const { return m_devices.size(); }
    CLiveTreeItem* DeviceItem(int devId) const { return m_devices.value(devId, nullptr); }
    CLiveTreeItem* GroupItem(int groupId) const { return m_groups.value(groupId, nullptr); }

    // A device-state notification (code 1). Reads the data center and emits the tree's own
    // signals only, so any thread may call it; returns 0.
    int OnDeviceMessage(const COMMAND_MSG* msg);

public slots:
    // The device's login state changed: channels and icon follow it.
    void RefreshDevice(int devId);
    void CreateDevChannelItem(void* item, int devId, int channels);
    void SetDevImage(void* item, int icon);
    void SetChannelImage(void* item, int channel, int icon);
    // An alarm output switched: active with icon 0.
    void SetAlarmOutImage(void* item, int index, int icon);
    // Deletes the item with the area groups it leaves empty, or with `deleteItem` false only the
    // items below it.
    void DeleteDevTreeItem(void* item, bool deleteItem);
    // Removes the device's item, then every group left empty above it.
    void RemoveDevice(int devId);
    // The device's name changed.
    void UpdateDeviceName(int devId);
    // New channel names arrived for the device.
    void RefreshChannelNames(int devId);
    void AddVideoGroup(Video_Channel channel);
    // Group 0 means the device was deleted: channel -1 removes all of its channels everywhere.
    void DelVideoGroup(Video_Channel channel);
    void EditGroup(int groupId);
    // A left press on a view row: an area group opens or closes unless the press is on its
    // branch mark, which the view handles itself.
    void OnLeftClickTreeItem(const QModelIndex& index, QMouseEvent* event);

    // The context menu of an item as it would be offered now; empty for no menu.
    std::vector<live::TREE_MENU_ENTRY> MenuFor(const QTreeWidgetItem* item) const;
    // A chosen menu entry (or one of the codes no menu offers) on an item.
    void TriggerMenu(const QTreeWidgetItem* item, int code);
    // A double click on an item.
    void DoubleClickItem(const QTreeWidgetItem* item);

signals:
    void sig_openChannel(int devId, int channel);
    // A menu entry on a device (channel 0) or channel.
    void sig_menuAction(int code, int devId, int channel);
    // A logged-out recorder was double-clicked.
    void sig_loginDevice(int devId);
    // An alarm output was double-clicked: switch it to `on`.
    void sig_alarmOutput(int devId, int index, int on);
    // Open the channels across the windows from the active one, with the stream given (cloud-id
    // devices take the sub stream); channels of devices that are not logged in are skipped.
    void sig_openChannelList(QVector<Video_Channel> channels, int streamType);
    // Close every channel of the list where it plays.
    void sig_closeChannelList(QVector<Video_Channel> channels);
    // The tree's own hops to the GUI thread from OnDeviceMessage.
    void OnCreateDevChannelItem(void* item, int devId, int channels);
    void OnSetDevImage(void* item, int icon);
    void OnDeleteDevTreeItem(void* item, bool deleteItem);

private:
    // The group's item, made with its parents when missing; null when the chain is broken.
    CLiveTreeItem* EnsureGroupItem(int groupId, int depth = 0);
    CLiveTreeItem* AddDeviceItem(const DEVICE_INFO& device, CLiveTreeItem* group);
    void AddVideoChannelItem(CLiveTreeItem* group, const Video_Channel& channel);
    void ShowChannels(CLiveTreeItem* deviceItem);
    // Deletes the item and everything below it, forgetting the links to it.
    void DestroyItem(QTreeWidgetItem* item);
    void Forget(QTreeWidgetItem* item);
    void ForgetAll();
    void OnRightClick(QTreeWidgetItem* item);
    void EditChannelNames(int devId);
    // The view keeps its own open rows: they follow the store's items both ways.
    void MirrorExpansion();
    void ExpandShownRows(const QModelIndex& viewParent, int first, int last);
    bool ItemStillShown(const QTreeWidgetItem* item) const;
    // The device that owns `item`, or 0 when no device of the tree holds it now.
    int DeviceOwning(const void* item) const;
    bool IsCamera(int devId) const;
    QString DeviceText(const DEVICE_INFO& device) const;
    // Video-group channel items below `group` for the device (and channel unless `allChannels`)
    // are deleted here and from the data center.
    void RemoveVideoChannels(CLiveTreeItem* group, const Video_Channel& channel, bool allChannels);
    void DeleteVideoGroup(CLiveTreeItem* group);
    QVector<Video_Channel> GroupChannels(const TREE_NODE_INFO& node) const;

    CDataCenter& m_center;
    CAppContext& m_context;
    QMyTreeWidget* m_tree = nullptr;
    CMyFilterTreeView* m_view = nullptr;
    CChannelNameWidget* m_channelNames = nullptr;
    QMap<int, CLiveTreeItem*> m_groups;
    QMap<int, CLiveTreeItem*> m_devices;
};
