#include "app/live/DeviceTreeWidget.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/live/LiveConstants.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

namespace {

QString FixedName(const char* text, size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(qstrnlen(text, static_cast<uint>(size))));
}

// The tree text of a channel: "Channel" and its number from 1.
QString ChannelText(int channel)
{
    return QStringLiteral("Channel%1").arg(channel + 1, 2, 10, QLatin1Char('0'));
}

}  // namespace

CLiveTreeItem::CLiveTreeItem(int type, int id, int channel) : m_node(std::make_unique<TREE_NODE_INFO>())
{
    *m_node = TREE_NODE_INFO{};
    m_node->type = type;
    m_node->id = id;
    m_node->channel = channel;
    m_node->item = this;
    setData(0, treenode::kNodeRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(m_node.get())));
}

CLiveTreeItem::~CLiveTreeItem() = default;

CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent)
    : CDeviceTreeWidget(parent, *CDataCenter::GetInstance(), *CAppContext::GetInstance())
{
}

CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent, CDataCenter& center, CAppContext& context)
    : QFrame(parent), m_center(center), m_context(context)
{
    setObjectName(QStringLiteral("CDeviceTreeWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QMyTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("m_deviceTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &CDeviceTreeWidget::OnItemDoubleClicked);
    connect(m_tree, &QMyTreeWidget::RclickDeviceTree, this, &CDeviceTreeWidget::OnRightClick);
    Rebuild();
}

void CDeviceTreeWidget::Rebuild()
{
    m_tree->clear();
    m_groups.clear();
    m_devices.clear();
    AddGroups();
    AddDevices();
}

void CDeviceTreeWidget::AddGroups()
{
    // Parents may be listed after their children: items are made first, then hung.
    QList<ORG_INFO> groups;
    ORG_INFO org;
    for (int more = m_center.FirstGroup(org); more == 0; more = m_center.NextGroup(org))
        groups.append(org);
    for (const ORG_INFO& group : groups) {
        auto* item = new CLiveTreeItem(live::kNodeGroup, group.ID, 0);
        item->setText(0, FixedName(group.OrgName, sizeof group.OrgName));
        item->setIcon(0, m_context.GetTreeIcon(live::kIconKindGroup, live::kIconOnline));
        m_groups.insert(group.ID, item);
    }
    for (const ORG_INFO& group : groups) {
        CLiveTreeItem* item = m_groups.value(group.ID);
        CLiveTreeItem* parent = group.OrgID != group.ID ? m_groups.value(group.OrgID, nullptr) : nullptr;
        if (parent != nullptr)
            parent->addChild(item);
        else
            m_tree->addTopLevelItem(item);
    }
}

void CDeviceTreeWidget::AddDevices()
{
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        auto* item = new CLiveTreeItem(live::kNodeDevice, device->ID, 0);
        item->setText(0, FixedName(device->DevName[0] != '\0' ? device->DevName : device->Adress,
                                   device->DevName[0] != '\0' ? sizeof device->DevName : sizeof device->Adress));
        item->setIcon(0, m_context.GetTreeIcon(live::kIconKindDevice, live::kIconIdle));
        if (CLiveTreeItem* group = m_groups.value(device->OrgID, nullptr))
            group->addChild(item);
        else
            m_tree->addTopLevelItem(item);
        m_devices.insert(device->ID, item);
        const int id = device->ID;
        device->Release();
        m_center.EditDevice(id, [item](DEVICE_INFO& record) { record.TreeItem = item; });
        RefreshDevice(id);
    }
    m_tree->expandAll();
}

int CDeviceTreeWidget::DeviceOwning(const void* item) const
{
    if (item == nullptr)
        return 0;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return 0;
}

void CDeviceTreeWidget::ShowChannels(CLiveTreeItem* deviceItem, int channels)
{
    const int devId = deviceItem->node()->id;
    qDeleteAll(deviceItem->takeChildren());
    for (int channel = 0; channel < channels; ++channel) {
        auto* item = new CLiveTreeItem(live::kNodeChannel, devId, channel);
        item->setText(0, ChannelText(channel));
        item->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, live::kIconIdle));
        deviceItem->addChild(item);
    }
    RenameChannels(devId);
}

void CDeviceTreeWidget::RenameChannels(int devId)
{
    CLiveTreeItem* device = m_devices.value(devId, nullptr);
    KD_CHANNELNAME_CFG names;
    if (device == nullptr || m_center.GetChannelNames(devId, &names) != 0)
        return;
    for (int channel = 0; channel < device->childCount() && channel < kQelvChannelNameEntries; ++channel) {
        const QString name = FixedName(names.Channels[channel].Name, sizeof names.Channels[channel].Name);
        device->child(channel)->setText(0, name.isEmpty() ? ChannelText(channel) : name);
    }
}

void CDeviceTreeWidget::RefreshDevice(int devId)
{
    CLiveTreeItem* item = m_devices.value(devId, nullptr);
    if (item == nullptr)
        return;
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    const int channels = device->TotalChannel;
    device->Release();
    const bool online = m_center.GetDeviceState(devId) == core::kDeviceOnline;
    if (online) {
        if (item->childCount() != channels)
            ShowChannels(item, channels);
        item->setExpanded(true);
    } else {
        qDeleteAll(item->takeChildren());
    }
    item->setIcon(0, m_context.GetTreeIcon(live::kIconKindDevice, online ? live::kIconOnline : live::kIconIdle));
}

void CDeviceTreeWidget::CreateDevChannelItem(void* item, int devId, int channels)
{
    CLiveTreeItem* device = m_devices.value(devId, nullptr);
    if (device == nullptr || (item != nullptr && item != device))
        return;
    ShowChannels(device, channels);
    device->setExpanded(true);
}

void CDeviceTreeWidget::SetDevImage(void* item, int icon)
{
    const int devId = DeviceOwning(item);
    if (devId != 0)
        m_devices.value(devId)->setIcon(0, m_context.GetTreeIcon(live::kIconKindDevice, icon));
}

void CDeviceTreeWidget::SetChannelImage(void* item, int channel, int icon)
{
    const int devId = DeviceOwning(item);
    if (devId == 0)
        return;
    CLiveTreeItem* device = m_devices.value(devId);
    if (channel >= 0 && channel < device->childCount())
        device->child(channel)->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, icon));
}

void CDeviceTreeWidget::RemoveDevice(int devId)
{
    CLiveTreeItem* item = m_devices.take(devId);
    if (item == nullptr)
        return;
    m_center.EditDevice(devId, [item](DEVICE_INFO& record) {
        if (record.TreeItem == item)
            record.TreeItem = nullptr;
    });
    QTreeWidgetItem* parent = item->parent();
    delete item;
    // Groups that hold nothing any more go too, up to the first that still holds something.
    while (parent != nullptr && parent->childCount() == 0) {
        auto* group = static_cast<CLiveTreeItem*>(parent);
        parent = parent->parent();
        m_groups.remove(group->node()->id);
        delete group;
    }
}

void CDeviceTreeWidget::OnItemDoubleClicked(QTreeWidgetItem* item, int)
{
    const TREE_NODE_INFO* node = static_cast<CLiveTreeItem*>(item)->node();
    if (node->type == live::kNodeChannel && m_devices.contains(node->id))
        emit sig_openChannel(node->id, node->channel);
}

std::vector<live::TREE_MENU_ENTRY> CDeviceTreeWidget::MenuFor(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return {};
    const TREE_NODE_INFO* node = static_cast<const CLiveTreeItem*>(item)->node();
    live::TREE_MENU_NODE menu;
    menu.nodeType = node->type;
    if (node->type == live::kNodeDevice || node->type == live::kNodeChannel || node->type == live::kNodeVideoChannel) {
        DEVICE_INFO* device = m_center.FindDevice(node->id);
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
    const TREE_NODE_INFO* node = static_cast<const CLiveTreeItem*>(item)->node();
    // The item may have gone with its device while the menu was open.
    if (!m_devices.contains(node->id))
        return;
    if (node->type == live::kNodeDevice)
        emit sig_menuAction(code, node->id, 0);
    else if (node->type == live::kNodeChannel || node->type == live::kNodeVideoChannel)
        emit sig_menuAction(code, node->id, node->channel);
}

void CDeviceTreeWidget::OnRightClick(QTreeWidgetItem* item)
{
    const std::vector<live::TREE_MENU_ENTRY> entries = MenuFor(item);
    if (entries.empty())
        return;
    QMenu menu;
    for (const live::TREE_MENU_ENTRY& entry : entries)
        menu.addAction(CInitLanguage::GetInstance()->Translate(QLatin1String(entry.key)))->setData(entry.code);
    const QAction* chosen = menu.exec(QCursor::pos());
    // The item is looked up again: the tree may have been rebuilt while the menu ran.
    if (chosen != nullptr && MenuItemStillShown(item))
        TriggerMenu(item, chosen->data().toInt());
}

bool CDeviceTreeWidget::MenuItemStillShown(const QTreeWidgetItem* item) const
{
    for (const CLiveTreeItem* device : m_devices) {
        if (device == item)
            return true;
        for (int i = 0; i < device->childCount(); ++i) {
            if (device->child(i) == item)
                return true;
        }
    }
    return false;
}
