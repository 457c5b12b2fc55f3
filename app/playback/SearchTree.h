#pragma once
// The group / device / channel tree both search panels show, kept in step with the data center:
// item data in column 0 (role 33 id, 34 the channel's device, 35 the node kind), the root group
// as the only top-level item, and groups that a removal leaves empty removed with it.
#include <QString>

#include <functional>

class CDataCenter;
class QTreeWidget;
class QTreeWidgetItem;
struct DEVICE_INFO;
struct ORG_INFO;

class CSearchTree {
public:
    // `newChannel` runs for each channel item made, `dropChannel` before one is deleted.
    CSearchTree(QTreeWidget& tree, CDataCenter& center, std::function<void(QTreeWidgetItem*)> newChannel,
                std::function<void(QTreeWidgetItem*)> dropChannel);
    ~CSearchTree();

    // Every device of the data center.
    void Populate();
    // Adds the device, or brings the channels of its item up to date.
    void InsertDevice(int devId);
    void RemoveDevice(int devId, int groupId);
    void UpdateDevice(int devId);
    void RenameGroup(int groupId);
    // (Re)builds a device item's channels: existing ones are kept in order, extra ones deleted.
    void RefreshChannels(QTreeWidgetItem* deviceItem);

    QTreeWidgetItem* Root() const { return m_root; }
    QTreeWidgetItem* FindGroupItem(QTreeWidgetItem* from, int groupId) const;
    QTreeWidgetItem* FindDeviceItem(int devId, int groupId) const;
    static int Kind(const QTreeWidgetItem* item);
    static int Id(const QTreeWidgetItem* item);
    static int DeviceOf(const QTreeWidgetItem* item);

private:
    QTreeWidgetItem* EnsureGroupItem(const ORG_INFO& group, int depth = 0);
    void AddDeviceItem(QTreeWidgetItem* groupItem, const DEVICE_INFO& device);
    void DeleteItemTree(QTreeWidgetItem* item, bool deleteSelf);
    void DeleteChannel(QTreeWidgetItem* item);

    QTreeWidget& m_tree;
    CDataCenter& m_center;
    std::function<void(QTreeWidgetItem*)> m_newChannel;
    std::function<void(QTreeWidgetItem*)> m_dropChannel;
    QTreeWidgetItem* m_root = nullptr;
};
