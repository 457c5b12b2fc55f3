#pragma once
// The tree of groups, devices and channels built from the data center and kept in step with it
// by the main window's and the configuration handle's signals. One implementation serves the
// shared device tree and the per-page list-mode trees; they differ only in what they list.
#include "app/widgets/models/TreeNodeInfo.h"

#include <QSet>
#include <QStandardItemModel>

class CDataCenter;
struct DEVICE_INFO;
struct ORG_INFO;

class CDeviceTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    ~CDeviceTreeModel() override;

    // The public row removal changes nothing: a view finishing a move-drag leaves the tree intact.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    QStandardItem* rootGroup() const { return m_root; }

public slots:
    void slot_UpDateDevice(long deviceId);
    void slot_AddDevice(long deviceId);
    void slot_DelDevice(long deviceId, long groupId);
    void slot_RefreshChannelName(long deviceId);
    void slot_DelGroup(long groupId);
    void slot_UpDateGroup(long groupId);

protected:
    // A null data center means the process-wide one.
    explicit CDeviceTreeModel(CDataCenter* center, QObject* parent);

    // The listing policy.
    virtual bool ListsDevice(const DEVICE_INFO& device) const = 0;
    virtual void SetDeviceFlags(QStandardItem* item) const = 0;
    // Builds the children of a device item.
    virtual void CreateDeviceChildren(QStandardItem* deviceItem, const DEVICE_INFO& device) = 0;
    // Whether a child row of a device is renamed by a channel-name refresh.
    virtual bool RenamesOnRefresh(const TREE_NODE_INFO& node) const = 0;

    void InitTree();
    void ClearTree();
    void CreateChannelItems(QStandardItem* deviceItem, int count, int video);
    // A channel row (node type 2) of a device.
    static QStandardItem* MakeChannelItem(int deviceId, int index, int video, const QString& text, const QIcon& icon);
    CDataCenter* center() const { return m_center; }

private:
    int CreateGroupItem(const ORG_INFO& group, QStandardItem*& item, QSet<int>& chain);
    void CreateDeviceItem(QStandardItem* groupItem, const DEVICE_INFO& device);
    QStandardItem* FindGroupItem(QStandardItem* start, int groupId) const;
    QStandardItem* FindDeviceItem(int deviceId, int groupId) const;
    int FindTopEmptyGroup(QStandardItem* item, QStandardItem*& result) const;
    void DeleteItem(QStandardItem* item, bool removeSelf);
    void RemoveWithEmptiedGroups(QStandardItem* item, bool removeSelf);
    void AddUnderGroup(const DEVICE_INFO& device);

    CDataCenter* m_center;
    QStandardItem* m_root = nullptr;
};

namespace devicetree {

// "DevName", or "Adress" when the name is empty.
QString DeviceText(const DEVICE_INFO& device);
// The text of a channel: its stored name, or the translated "Channel" and the number from 1.
QString ChannelText(const char* storedName, int index);
QString NumberedText(const char* key, int index);

}  // namespace devicetree
