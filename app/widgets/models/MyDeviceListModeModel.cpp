/*
 * Fills a page's own device tree according to a set of mode bits. The overrides tell the base tree
 * which devices to list, how their items behave and what children they get. A mode change clears
 * the tree and builds it again.
 */
#include "app/widgets/models/MyDeviceListModeModel.h"

#include "app/core/AppContext.h"
#include "app/core/records/DeviceRecords.h"
#include "app/widgets/WidgetConstants.h"

CMyDeviceListModeModel::CMyDeviceListModeModel(int mode, QObject* parent, CDataCenter* center)
    : CDeviceTreeModel(center, parent), m_mode(mode)
{
    // Called here and not left to the base constructor: the overrides take effect only once the
    // base is complete, and they read m_mode.
    InitTree();
}

bool CMyDeviceListModeModel::IsDeviceShown(int mode, int devType)
{
    if (devType == treenode::kDeviceTypeDecoder)
        return (mode & kListDecoders) != 0;
    // Mode 8 alone lists no device, so alarm channels show only with a device bit beside them.
    return (mode & (kListOtherDevices | kListVideoChannels)) != 0;
}

void CMyDeviceListModeModel::slot_changeListMode(ListMode mode)
{
    if (mode == m_mode)
        return;
    // The rebuild reads m_mode, so the new mode is stored first.
    m_mode = mode;
    ClearTree();
    InitTree();
}

bool CMyDeviceListModeModel::ListsDevice(const DEVICE_INFO& device) const
{
    return IsDeviceShown(m_mode, device.DevType);
}

void CMyDeviceListModeModel::SetDeviceFlags(QStandardItem* item) const
{
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
}

void CMyDeviceListModeModel::CreateDeviceChildren(QStandardItem* deviceItem, const DEVICE_INFO& device)
{
    if ((m_mode & kListVideoChannels) != 0)
        CreateChannelItems(deviceItem, device.TotalChannel, 1);
    CreateAlarmItems(deviceItem, device.AlarmChannel);
}

bool CMyDeviceListModeModel::RenamesOnRefresh(const TREE_NODE_INFO& node) const
{
    // Alarm rows carry video 0 and so keep the numbered text they were made with.
    return node.type == treenode::kNodeChannel && node.video == 1;
}

void CMyDeviceListModeModel::CreateAlarmItems(QStandardItem* deviceItem, int count)
{
    const TREE_NODE_INFO* deviceNode = treenode::RecordOf(deviceItem);
    if (count <= 0 || (m_mode & kListAlarmChannels) == 0 || deviceNode == nullptr)
        return;
    const QIcon icon = CAppContext::GetInstance()->GetTreeIcon(models::kIconAlarm, 0);
    QList<QStandardItem*> rows;
    for (int i = 0; i < count; ++i)
        rows.append(MakeChannelItem(deviceNode->id, i, 0, devicetree::NumberedText(models::kAlarmChannelKey, i), icon));
    deviceItem->appendRows(rows);
}
