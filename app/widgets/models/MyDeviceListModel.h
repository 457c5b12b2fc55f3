#pragma once
// The one process-wide device tree: groups, their devices and each device's video channels.
#include "app/widgets/models/DeviceTreeModel.h"

class CMyDeviceListModel : public CDeviceTreeModel {
    Q_OBJECT
public:
    static CMyDeviceListModel* GetInstance();
    static void ReleaseInstance();

    // Builds the whole tree at once; a null data center means the process-wide one.
    explicit CMyDeviceListModel(CDataCenter* center = nullptr);

protected:
    bool ListsDevice(const DEVICE_INFO& device) const override;
    void SetDeviceFlags(QStandardItem* item) const override;
    void CreateDeviceChildren(QStandardItem* deviceItem, const DEVICE_INFO& device) override;
    bool RenamesOnRefresh(const TREE_NODE_INFO& node) const override;
};
