/*
 * Builds the full device tree shared by the whole process: no device is left out, and each gets
 * its video channels. The overrides fix these choices for the base class.
 */
#include "app/widgets/models/MyDeviceListModel.h"

#include "app/core/records/DeviceRecords.h"

namespace {

CMyDeviceListModel* g_model = nullptr;

}  // namespace

CMyDeviceListModel* CMyDeviceListModel::GetInstance()
{
    if (g_model == nullptr)
        g_model = new CMyDeviceListModel();
    return g_model;
}

void CMyDeviceListModel::ReleaseInstance()
{
    delete g_model;
    g_model = nullptr;
}

CMyDeviceListModel::CMyDeviceListModel(CDataCenter* center) : CDeviceTreeModel(center, nullptr)
{
    InitTree();
}

bool CMyDeviceListModel::ListsDevice(const DEVICE_INFO&) const
{
    return true;
}

void CMyDeviceListModel::SetDeviceFlags(QStandardItem* item) const
{
    // Items here can be edited but not dragged, the reverse of the list-mode tree.
    item->setFlags((item->flags() | Qt::ItemIsEditable) & ~Qt::ItemIsDragEnabled);
}

void CMyDeviceListModel::CreateDeviceChildren(QStandardItem* deviceItem, const DEVICE_INFO& device)
{
    CreateChannelItems(deviceItem, device.TotalChannel, 0);
}

bool CMyDeviceListModel::RenamesOnRefresh(const TREE_NODE_INFO& node) const
{
    // This tree makes no alarm rows, so the type alone decides.
    return node.type == treenode::kNodeChannel;
}
