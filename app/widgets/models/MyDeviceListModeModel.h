#pragma once
// A device tree a page builds for itself: its list mode chooses which devices appear and
// whether their video and alarm channels are listed.
#include "app/widgets/models/DeviceTreeModel.h"

// Bits of a list mode.
enum ListModeBit {
    kListOtherDevices = 1,   // devices whose DevType is not 4
    kListDecoders = 2,       // devices whose DevType is 4
    kListVideoChannels = 4,  // video channels; also lists devices whose DevType is not 4
    kListAlarmChannels = 8,
};
using ListMode = int;

class CMyDeviceListModeModel : public CDeviceTreeModel {
    Q_OBJECT
public:
    // A null data center means the process-wide one.
    explicit CMyDeviceListModeModel(int mode, QObject* parent = nullptr, CDataCenter* center = nullptr);

    int listMode() const { return m_mode; }
    static bool IsDeviceShown(int mode, int devType);

public slots:
    void slot_changeListMode(ListMode mode);

protected:
    bool ListsDevice(const DEVICE_INFO& device) const override;
    void SetDeviceFlags(QStandardItem* item) const override;
    void CreateDeviceChildren(QStandardItem* deviceItem, const DEVICE_INFO& device) override;
    bool RenamesOnRefresh(const TREE_NODE_INFO& node) const override;

private:
    void CreateAlarmItems(QStandardItem* deviceItem, int count);

    int m_mode;
};
