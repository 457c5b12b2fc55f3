#pragma once
// The process-wide checkable tree of groups and devices from which the user page picks a user's
// devices. Built from the data center when first asked for, then kept in step by the main
// window's device and group signals. Holds no check states of its own: the page sets and reads them.
#include "app/core/records/DeviceRecords.h"

#include <QHash>
#include <QSet>
#include <QStandardItemModel>

#include <cstdint>

// The node record behind every item (item data role 33, its address as a 64-bit integer).
struct DEVICE_TREE_NODE {
    int32_t NodeType = 0;  // 0 group, 1 device
    int32_t Id = 0;
    char Address[64] = {};
    int32_t Port = 0;
    QStandardItem* Item = nullptr;
};

class CUserDeviceModel : public QStandardItemModel {
    Q_OBJECT
public:
    static CUserDeviceModel* GetInstance();
    static void ReleaseInstance();

    ~CUserDeviceModel() override;

    void ClearChecks();
    void SetCheckRecursive(QStandardItem* item, bool checked);
    QStandardItem* ChildAt(QStandardItem* parent, int row) const;
    QStandardItem* FindDeviceItem(long devId, long orgId) const;
    QStandardItem* FindGroupItem(QStandardItem* from, long groupId) const;
    QStandardItem* RootItem() const { return m_pRootItem; }
    static DEVICE_TREE_NODE* NodeOf(const QStandardItem* item);

public slots:
    void slot_UpDateDevice(long lDevID);
    void slot_AddDevice(long lDevID);
    void slot_DelDevice(long lDevID, long lOrgID);
    void slot_DelGroup(long lID);
    void slot_UpDateGroup(long lID);

private:
    CUserDeviceModel();
    void BuildTree();
    // 0 with the group's item recorded in group.TreeItem; -1 when a group of the path is missing
    // or the parents run in a loop.
    int AddGroupPath(ORG_INFO& group);
    int AddGroupPath(ORG_INFO& group, QSet<int>& path);
    void AddDeviceItem(QStandardItem* groupItem, const DEVICE_INFO* device);
    QStandardItem* MakeItem(const QString& text, int iconKind, DEVICE_TREE_NODE* node);
    void RemoveItem(QStandardItem* item, bool removeSelf);
    int FindEmptiedAncestor(QStandardItem* item, QStandardItem** out) const;
    void Clear();

    QStandardItem* m_pRootItem = nullptr;
    // Every group item of the tree by group id: searches from the root look here.
    QHash<int, QStandardItem*> m_groupItems;
};
