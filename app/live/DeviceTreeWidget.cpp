/*
 * Keeps rows for groups, devices, channels and alarm outputs in step with the data center. m_tree
 * holds the items, m_view shows them through a filter proxy, and their expansion is copied in both
 * directions. m_groups and m_devices find items by id, while the data center's records point back
 * through TreeItem; Forget undoes both links and has to run before a group or device item is
 * deleted. Login messages enter through OnDeviceMessage, which touches no item and only emits
 * signals, and the connected slots change the tree on the GUI thread.
 */
#include "app/live/DeviceTreeWidget.h"

#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/core/util/DebugPrint.h"
#include "app/devices/ChannelNameWidget.h"
#include "app/live/LiveConstants.h"
#include "app/live/LiveText.h"
#include "app/widgets/models/MyFilterProxyModel.h"
#include "app/widgets/models/MyFilterTreeView.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The text may fill its whole array without a terminator, so the search for the end stops at size.
QString FixedName(const char* text, size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(qstrnlen(text, static_cast<uint>(size))));
}

// Group chains deeper than this are broken (a loop in the file).
constexpr int kMaxGroupDepth = 64;

}  // namespace

CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent)
    : CDeviceTreeWidget(parent, *CDataCenter::GetInstance(), *CAppContext::GetInstance())
{
}

CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent, CDataCenter& center, CAppContext& context)
    : QFrame(parent), m_center(center), m_context(context)
{
    setObjectName(QStringLiteral("CDeviceTreeWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The store owns the items and is never shown; the view shows its model through the filter.
    m_tree = new QMyTreeWidget(this);
    m_tree->hide();
    m_tree->setColumnCount(1);
    m_view = new CMyFilterTreeView(this);
    m_view->setObjectName(QStringLiteral("m_devTreeView"));
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setProperty("showDropIndicator", QVariant(true));
    m_view->header()->setDefaultSectionSize(0);
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(false);
    // The panel shows rows only, as it always has; the search box rides in the header.
    m_view->setHeaderHidden(true);
    m_view->setDragEnabled(false);
    m_view->setModel(m_tree->model());
    // A double click opens channels; it neither expands nor collapses.
    m_view->SetDefaultDoubleClick(false);
    layout->addWidget(m_view);
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { DoubleClickItem(ItemAt(index)); });
    connect(m_view, &CMyFilterTreeView::rightClicked, this,
            [this](const QModelIndex& index) { OnRightClick(ItemAt(index)); });
    connect(m_view, &CMyFilterTreeView::leftClicked, this, &CDeviceTreeWidget::OnLeftClickTreeItem);
    MirrorExpansion();
    // Emitted by OnDeviceMessage on any thread; queued when that is not the GUI thread.
    connect(this, &CDeviceTreeWidget::OnCreateDevChannelItem, this, &CDeviceTreeWidget::CreateDevChannelItem);
    connect(this, &CDeviceTreeWidget::OnSetDevImage, this, &CDeviceTreeWidget::SetDevImage);
    connect(this, &CDeviceTreeWidget::OnDeleteDevTreeItem, this, &CDeviceTreeWidget::DeleteDevTreeItem);
    // Comes last: the expansion it sets on the items reaches the view only through the connections
    // made above.
    Rebuild();
}

CDeviceTreeWidget::~CDeviceTreeWidget()
{
    // The view and its filter go with this widget's children, after this destructor: what they
    // emit while going must not reach this half-destroyed widget.
    disconnect(m_view->proxy(), nullptr, this, nullptr);
    disconnect(m_view, nullptr, this, nullptr);
    disconnect(m_tree, nullptr, this, nullptr);
    // The items go with the store; the data center may already be gone at shutdown, so the
    // links to them are not cleared here.
    delete m_channelNames;
}

// The result is invalid for a null item and for a row the filter leaves out, so callers have to
// test it.
QModelIndex CDeviceTreeWidget::ViewIndex(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return QModelIndex();
    return m_view->proxy()->mapFromSource(m_tree->IndexOfItem(item));
}

QTreeWidgetItem* CDeviceTreeWidget::ItemAt(const QModelIndex& viewIndex) const
{
    // mapToSource accepts only the proxy's own indexes; one from the store's model would belong to
    // the wrong side.
    if (!viewIndex.isValid() || viewIndex.model() != m_view->proxy())
        return nullptr;
    return m_tree->ItemFromIndex(m_view->proxy()->mapToSource(viewIndex));
}

// Copies open and closed states both ways between the store and the view. The two do not chase
// each other, because setting a state that already holds emits no further signal.
void CDeviceTreeWidget::MirrorExpansion()
{
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const QModelIndex index = ViewIndex(item);
        if (index.isValid())
            m_view->expand(index);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const QModelIndex index = ViewIndex(item);
        if (index.isValid())
            m_view->collapse(index);
    });
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (QTreeWidgetItem* item = ItemAt(index))
            item->setExpanded(true);
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (QTreeWidgetItem* item = ItemAt(index))
            item->setExpanded(false);
    });
    // Rows the filter shows again open as their items are.
    connect(m_view->proxy(), &QAbstractItemModel::rowsInserted, this, &CDeviceTreeWidget::ExpandShownRows);
    connect(m_view->proxy(), &QAbstractItemModel::modelReset, this,
            [this] { ExpandShownRows(QModelIndex(), 0, m_view->proxy()->rowCount() - 1); });
    connect(m_view->proxy(), &QAbstractItemModel::layoutChanged, this,
            [this] { ExpandShownRows(QModelIndex(), 0, m_view->proxy()->rowCount() - 1); });
}

// Opens the given rows in the view where their items are open, then goes on below them. The view
// loses the state of rows that are filtered out, but the items keep it, so they are the source
// here. With no rows last is -1 and the loop does not run.
void CDeviceTreeWidget::ExpandShownRows(const QModelIndex& viewParent, int first, int last)
{
    const QAbstractItemModel* proxy = m_view->proxy();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = proxy->index(row, 0, viewParent);
        const QTreeWidgetItem* item = ItemAt(index);
        if (item == nullptr || !item->isExpanded())
            continue;
        m_view->expand(index);
        ExpandShownRows(index, 0, proxy->rowCount(index) - 1);
    }
}

void CDeviceTreeWidget::OnLeftClickTreeItem(const QModelIndex& index, QMouseEvent* event)
{
    const QTreeWidgetItem* item = ItemAt(index);
    // Only area groups open and close on a click on the row itself.
    if (item == nullptr || static_cast<const CLiveTreeItem*>(item)->node()->type != live::kNodeGroup)
        return;
    const int x = qRound(event->position().x());
    DebugPrint("%d", x);
    // The expand arrow lies left of the row's rectangle, and a QTreeView handles clicks there
    // itself; toggling here as well would cancel that out.
    if (x < m_view->visualRect(index).left())
        return;
    m_view->setExpanded(index, !m_view->isExpanded(index));
}

void CDeviceTreeWidget::ForgetAll()
{
    // Forgetting an item forgets its children: walking the top level reaches every item once.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        Forget(m_tree->topLevelItem(i));
}

void CDeviceTreeWidget::Rebuild()
{
    // Has to precede clear(), because it reads the items in order to undo the links to them.
    ForgetAll();
    m_tree->clear();
    m_groups.clear();
    m_devices.clear();
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        // The copy lets the record be released before AddDeviceItem, which looks up and edits the
        // same device in the data center.
        const DEVICE_INFO copy = *device;
        device->Release();
        // Devices whose group is missing are not shown.
        if (CLiveTreeItem* group = EnsureGroupItem(copy.OrgID))
            AddDeviceItem(copy, group);
    }
    int groupId = 0;
    QList<Video_Channel> channels;
    // 0 means that a group was delivered into groupId and channels; any other result ends the
    // loop.
    for (int more = m_center.FirstVideoGroup(groupId, channels); more == 0;
         more = m_center.NextVideoGroup(groupId, channels)) {
        CLiveTreeItem* group = EnsureGroupItem(groupId);
        if (group == nullptr)
            continue;
        for (const Video_Channel& channel : channels)
            AddVideoChannelItem(group, channel);
    }
    // Groups open; a device opens when its channels appear.
    for (CLiveTreeItem* group : qAsConst(m_groups))
        group->setExpanded(true);
}

// Returns the group's item and creates it if needed, parents first. A group whose OrgID equals its
// own ID is a root. If 5 lies under 2 and 2 under itself, asking for 5 first makes 2 a top-level
// item and then adds 5 below it. If a record on the way up is missing, the result is null.
CLiveTreeItem* CDeviceTreeWidget::EnsureGroupItem(int groupId, int depth)
{
    if (CLiveTreeItem* item = m_groups.value(groupId, nullptr))
        return item;
    ORG_INFO group;
    // Items are created only after their parent, so a loop such as 3 under 4 and 4 under 3 never
    // finds one in m_groups; the depth limit ends the recursion, and neither group gets an item.
    if (depth > kMaxGroupDepth || m_center.GetGroup(groupId, group) != 0)
        return nullptr;
    CLiveTreeItem* parent = nullptr;
    if (group.OrgID != group.ID) {
        parent = EnsureGroupItem(group.OrgID, depth + 1);
        if (parent == nullptr)
            return nullptr;
    }
    const int type = group.OrgType == core::kOrgVideoGroup ? live::kNodeVideoGroup : live::kNodeGroup;
    auto* item = new CLiveTreeItem(type, group.ID, 0);
    item->setText(0, FixedName(group.OrgName, sizeof group.OrgName));
    item->setIcon(0, m_context.GetTreeIcon(live::kIconKindGroup, live::kIconOnline));
    if (parent != nullptr)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    m_groups.insert(group.ID, item);
    // group is a local copy, so the link to the item counts only once UpdateGroup has written it
    // back.
    group.TreeItem = item;
    m_center.UpdateGroup(group);
    return item;
}

// The address is shown for a device without a name.
QString CDeviceTreeWidget::DeviceText(const DEVICE_INFO& device) const
{
    return device.DevName[0] != '\0' ? FixedName(device.DevName, sizeof device.DevName)
                                     : FixedName(device.Adress, sizeof device.Adress);
}

// An unknown device counts as no camera.
bool CDeviceTreeWidget::IsCamera(int devId) const
{
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return false;
    const bool camera = live::IsCameraType(device->DevType);
    device->Release();
    return camera;
}

CLiveTreeItem* CDeviceTreeWidget::AddDeviceItem(const DEVICE_INFO& device, CLiveTreeItem* group)
{
    auto* item = new CLiveTreeItem(live::kNodeDevice, device.ID, 0);
    item->setText(0, DeviceText(device));
    const int kind = live::IsCameraType(device.DevType) ? live::kIconKindCamera : live::kIconKindDevice;
    item->setIcon(0, m_context.GetTreeIcon(kind, live::kIconIdle));
    group->addChild(item);
    // Entered before RefreshDevice is called, since that finds the item through this map.
    m_devices.insert(device.ID, item);
    // The device argument may be a copy, as it is in Rebuild, so the link is set on the data
    // center's own record.
    m_center.EditDevice(device.ID, [item](DEVICE_INFO& record) { record.TreeItem = item; });
    RefreshDevice(device.ID);
    return item;
}

// Adds the rows for channels and alarm outputs below a device. It does not look for existing rows:
// callers make sure the device has no children, or each row would appear twice.
void CDeviceTreeWidget::ShowChannels(CLiveTreeItem* deviceItem)
{
    const int devId = deviceItem->node()->id;
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    const bool camera = live::IsCameraType(device->DevType);
    // A camera's own row stands for its single channel, so it gets no channel rows, though it can
    // still get alarm outputs.
    const int channels = camera ? 0 : device->TotalChannel;
    // Only one protocol's devices report their alarm outputs at login.
    const int alarmOuts = device->DevFac == protocol::kDh ? device->AlarmOutChannel : 0;
    device->Release();
    for (int channel = 0; channel < channels; ++channel) {
        auto* item = new CLiveTreeItem(live::kNodeChannel, devId, channel);
        item->setText(0, m_center.GetChannelName(devId, channel));
        item->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, live::kIconIdle));
        deviceItem->addChild(item);
    }
    for (int index = 0; index < alarmOuts; ++index) {
        auto* item = new CLiveTreeItem(live::kNodeAlarmOut, devId, index);
        // The label counts from 1 and the node from 0, so output 0 is shown with the number 1.
        item->setText(0, live::Tr(live::kAlarmOutWord) + QString::number(index + 1));
        item->setIcon(0, m_context.GetTreeIcon(live::kIconKindAlarmOut, live::kIconIdle));
        deviceItem->addChild(item);
    }
    if (!camera)
        deviceItem->setExpanded(true);
}

int CDeviceTreeWidget::OnDeviceMessage(const COMMAND_MSG* msg)
{
    if (msg == nullptr || msg->Code != NOTIFY_LOGIN_STATE)
        return 0;
    DEVICE_INFO* device = m_center.FindDevice(msg->DeviceID);
    if (device == nullptr)
        return 0;
    // Passed on only as a value to compare. The item may be deleted while the signal waits in the
    // queue, so the slots match it against the items they hold before using it.
    void* item = device->TreeItem;
    const int channels = device->TotalChannel;
    device->Release();
    if (m_center.GetDeviceState(msg->DeviceID) == core::kDeviceOnline) {
        emit OnCreateDevChannelItem(item, msg->DeviceID, channels);
        emit OnSetDevImage(item, live::kIconOnline);
    } else {
        emit OnSetDevImage(item, live::kIconIdle);
        // false takes away the rows below the device and keeps the device's own row.
        emit OnDeleteDevTreeItem(item, false);
    }
    return 0;
}

// Finds the device whose current item has this address without reading through the pointer. 0
// means none, so 0 cannot serve as a device id here.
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

// Brings the text, child rows and icon of one device into line with the data center. It does
// nothing for a device that has no item.
void CDeviceTreeWidget::RefreshDevice(int devId)
{
    CLiveTreeItem* item = m_devices.value(devId, nullptr);
    if (item == nullptr)
        return;
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    const QString text = DeviceText(*device);
    device->Release();
    if (item->text(0) != text)
        item->setText(0, text);
    const bool online = m_center.GetDeviceState(devId) == core::kDeviceOnline;
    // Rows that already exist stay, so their icons survive a repeated refresh. When the device is
    // not online its rows are deleted without Forget, which is enough because channels and alarm
    // outputs are in neither map and no record links to them.
    if (online && item->childCount() == 0)
        ShowChannels(item);
    else if (!online)
        qDeleteAll(item->takeChildren());
    SetDevImage(item, online ? live::kIconOnline : live::kIconIdle);
}

// Changes the text alone; child rows and the icon stay as they are, unlike in RefreshDevice.
void CDeviceTreeWidget::UpdateDeviceName(int devId)
{
    CLiveTreeItem* item = m_devices.value(devId, nullptr);
    DEVICE_INFO* device = m_center.FindDevice(devId);
    if (device == nullptr)
        return;
    const QString text = DeviceText(*device);
    device->Release();
    if (item != nullptr && item->text(0) != text)
        item->setText(0, text);
}

void CDeviceTreeWidget::CreateDevChannelItem(void* item, int devId, int)
{
    CLiveTreeItem* device = m_devices.value(devId, nullptr);
    // A null item is accepted and the id decides. Any other has to be the device's current item,
    // which drops messages sent for a row that has since been replaced. Existing children end the
    // call, so a second login message adds no second set of rows.
    if (device == nullptr || (item != nullptr && item != device) || device->childCount() > 0)
        return;
    ShowChannels(device);
}

void CDeviceTreeWidget::SetDevImage(void* item, int icon)
{
    // An item that is no longer held gives 0, and the queued icon change is dropped.
    const int devId = DeviceOwning(item);
    if (devId == 0)
        return;
    const int kind = IsCamera(devId) ? live::kIconKindCamera : live::kIconKindDevice;
    m_devices.value(devId)->setIcon(0, m_context.GetTreeIcon(kind, icon));
}

// Shows a channel's state on the device's own rows and then on each video group row for the same
// channel. icon is given on the scale of the device's rows.
void CDeviceTreeWidget::SetChannelImage(void* item, int channel, int icon)
{
    const int devId = DeviceOwning(item);
    if (devId == 0)
        return;
    CLiveTreeItem* device = m_devices.value(devId);
    const bool camera = IsCamera(devId);
    int groupState = icon;
    if (camera) {
        // The camera's own item stands for its channel.
        device->setIcon(0, m_context.GetTreeIcon(live::kIconKindCamera, icon));
        // Camera and channel icons use the states differently: a playing camera shows its group
        // row as online, and an online camera shows it as idle. Other states pass unchanged.
        groupState = icon == live::kIconPlaying ? live::kIconOnline
                     : icon == live::kIconOnline ? live::kIconIdle
                                                 : icon;
    } else {
        bool found = false;
        for (int i = 0; i < device->childCount() && !found; ++i) {
            auto* child = static_cast<CLiveTreeItem*>(device->child(i));
            if (child->node()->type == live::kNodeChannel && child->node()->channel == channel) {
                child->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, icon));
                found = true;
            }
        }
        // Without a channel row below the device, for instance after its rows were removed at
        // logout, the video group rows keep their icons too.
        if (!found)
            return;
    }
    // Video groups show the same channel with the same state.
    for (CLiveTreeItem* group : qAsConst(m_groups)) {
        // The channel may be in several video groups, so the search does not stop at the first
        // match.
        if (group->node()->type != live::kNodeVideoGroup)
            continue;
        for (int i = 0; i < group->childCount(); ++i) {
            const TREE_NODE_INFO* node = static_cast<CLiveTreeItem*>(group->child(i))->node();
            if (node->id == devId && node->channel == channel)
                group->child(i)->setIcon(0, m_context.GetTreeIcon(live::kIconKindChannel, groupState));
        }
    }
}

void CDeviceTreeWidget::SetAlarmOutImage(void* item, int index, int icon)
{
    const int devId = DeviceOwning(item);
    if (devId == 0)
        return;
    CLiveTreeItem* device = m_devices.value(devId);
    for (int i = 0; i < device->childCount(); ++i) {
        auto* child = static_cast<CLiveTreeItem*>(device->child(i));
        if (child->node()->type == live::kNodeAlarmOut && child->node()->channel == index) {
            // Remembers whether the output is on; DoubleClickItem reads this to ask for the
            // opposite state.
            child->node()->reserved = icon == live::kIconOnline ? 1 : 0;
            child->setIcon(0, m_context.GetTreeIcon(live::kIconKindAlarmOut, icon));
        }
    }
}

// Undoes the links to an item and everything below it, without deleting anything. Channel and
// alarm output nodes pass through unchanged, as nothing is indexed for them.
void CDeviceTreeWidget::Forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    const TREE_NODE_INFO* node = static_cast<CLiveTreeItem*>(item)->node();
    // The map entry goes only if it still names this item, so a newer item under the same id keeps
    // its place.
    if (node->type == live::kNodeDevice && m_devices.value(node->id) == item) {
        m_devices.remove(node->id);
        // The record is tested separately for the same reason: a link that already leads to
        // another item is left alone.
        m_center.EditDevice(node->id, [item](DEVICE_INFO& record) {
            if (record.TreeItem == item)
                record.TreeItem = nullptr;
        });
    } else if ((node->type == live::kNodeGroup || node->type == live::kNodeVideoGroup) &&
               m_groups.value(node->id) == item) {
        m_groups.remove(node->id);
        ORG_INFO group;
        if (m_center.GetGroup(node->id, group) == 0 && group.TreeItem == item) {
            group.TreeItem = nullptr;
            m_center.UpdateGroup(group);
        }
    }
}

// Use this for any item that is, or contains, a device or a group. Deleting a QTreeWidgetItem also
// deletes its children and takes it out of its parent, so the links of the whole branch have to be
// undone beforehand.
void CDeviceTreeWidget::DestroyItem(QTreeWidgetItem* item)
{
    Forget(item);
    delete item;
}

void CDeviceTreeWidget::DeleteDevTreeItem(void* item, bool deleteItem)
{
    // Only items the tree still holds: a device's or a group's own item.
    QTreeWidgetItem* current = nullptr;
    // item is only compared until it is found among the held items, so a pointer to an item
    // deleted earlier matches nothing and the call ends below.
    if (int devId = DeviceOwning(item))
        current = m_devices.value(devId);
    for (CLiveTreeItem* group : qAsConst(m_groups)) {
        if (group == item)
            current = group;
    }
    if (current == nullptr)
        return;
    if (!deleteItem) {
        // takeChildren detaches all rows at once, so deleting them does not disturb the list being
        // walked. The item itself stays.
        for (QTreeWidgetItem* child : current->takeChildren())
            DestroyItem(child);
        return;
    }
    // Area groups that would be left empty go with the item.
    while (current->parent() != nullptr && current->parent()->childCount() == 1 &&
           static_cast<CLiveTreeItem*>(current->parent())->node()->type == live::kNodeGroup)
        current = current->parent();
    // If a device is the only child of group B, and B the only child of group A, the climb ends at
    // A and the whole branch goes. A sibling stops the climb at that level. The group records stay
    // in the data center, so EnsureGroupItem can build the rows again.
    DestroyItem(current);
}

// Takes away the device's own row and what lies below it; its rows in video groups are the
// business of DelVideoGroup.
void CDeviceTreeWidget::RemoveDevice(int devId)
{
    if (CLiveTreeItem* item = m_devices.value(devId, nullptr))
        DeleteDevTreeItem(item, true);
}

// Reads the names from the data center, so they have to be stored there before this call. Alarm
// output rows lie among the same children and keep their text.
void CDeviceTreeWidget::RefreshChannelNames(int devId)
{
    CLiveTreeItem* device = m_devices.value(devId, nullptr);
    if (device == nullptr)
        return;
    for (int i = 0; i < device->childCount(); ++i) {
        const TREE_NODE_INFO* node = static_cast<CLiveTreeItem*>(device->child(i))->node();
        if (node->type == live::kNodeChannel)
            device->child(i)->setText(0, m_center.GetChannelName(devId, node->channel));
    }
}

void CDeviceTreeWidget::EditGroup(int groupId)
{
    CLiveTreeItem* item = m_groups.value(groupId, nullptr);
    ORG_INFO group;
    // The new name comes from the group record, which therefore has to be updated first. A group
    // without an item is left to EnsureGroupItem, which reads the name when it builds the row.
    if (item != nullptr && m_center.GetGroup(groupId, group) == 0)
        item->setText(0, FixedName(group.OrgName, sizeof group.OrgName));
}
