#pragma once
// The live view's device tree: the user's groups, their devices, and each online device's
// channels. Items are found by device id; an item pointer that arrives through a queued call is
// used only while the device it names still owns it. A channel's double click asks the display
// to open it.
#include "app/bus/BusRecords.h"
#include "app/live/TreeMenu.h"

#include <QFrame>
#include <QMap>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

struct TREE_NODE_INFO;
class CAppContext;
class CDataCenter;
class QMyTreeWidget;

// A tree item that owns its node record and names it under data role 33 as a 64-bit value.
class CLiveTreeItem : public QTreeWidgetItem {
public:
    CLiveTreeItem(int type, int id, int channel);
    ~CLiveTreeItem() override;
    TREE_NODE_INFO* node() const { return m_node.get(); }

private:
    std::unique_ptr<TREE_NODE_INFO> m_node;
};

class CDeviceTreeWidget : public QFrame {
    Q_OBJECT
public:
    CDeviceTreeWidget(QWidget* parent, CDataCenter& center, CAppContext& context);
    explicit CDeviceTreeWidget(QWidget* parent);

    // Builds the tree again from the data center.
    void Rebuild();
    QMyTreeWidget* Tree() const { return m_tree; }
    int DeviceCount() const { return m_devices.size(); }
    CLiveTreeItem* DeviceItem(int devId) const { return m_devices.value(devId, nullptr); }
    CLiveTreeItem* GroupItem(int groupId) const { return m_groups.value(groupId, nullptr); }

public slots:
    // The device's login state changed: channels and icon follow it.
    void RefreshDevice(int devId);
    void CreateDevChannelItem(void* item, int devId, int channels);
    void SetDevImage(void* item, int icon);
    void SetChannelImage(void* item, int channel, int icon);
    // Channels whose names the device reported show them; the others keep their number.
    void RenameChannels(int devId);
    // Removes the device's item, then every group left empty above it.
    void RemoveDevice(int devId);

    // The context menu of an item as it would be offered now; empty for no menu.
    std::vector<live::TREE_MENU_ENTRY> MenuFor(const QTreeWidgetItem* item) const;
    // A chosen menu entry of an item: device and channel entries go to the display.
    void TriggerMenu(const QTreeWidgetItem* item, int code);

signals:
    void sig_openChannel(int devId, int channel);
    // A menu entry on a device (channel 0) or channel.
    void sig_menuAction(int code, int devId, int channel);

private:
    void AddGroups();
    void AddDevices();
    void ShowChannels(CLiveTreeItem* deviceItem, int channels);
    void OnItemDoubleClicked(QTreeWidgetItem* item, int column);
    void OnRightClick(QTreeWidgetItem* item);
    bool MenuItemStillShown(const QTreeWidgetItem* item) const;
    // The device that owns `item`, or 0 when no device of the tree holds it now.
    int DeviceOwning(const void* item) const;

    CDataCenter& m_center;
    CAppContext& m_context;
    QMyTreeWidget* m_tree = nullptr;
    QMap<int, CLiveTreeItem*> m_groups;
    QMap<int, CLiveTreeItem*> m_devices;
};
