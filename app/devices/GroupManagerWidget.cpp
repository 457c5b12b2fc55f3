/*
 * Shows the group records as a tree and turns the operator's add, rename and delete into calls on
 * the device desk. The tree is built once from the data center; after that each action changes the
 * matching item itself instead of rebuilding. Buttons and context menu share the same slots, which
 * work on the tree's current item. Pressing or deleting a group emits sig_selOrg with its id.
 */
#include "app/devices/GroupManagerWidget.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/DialogRunner.h"
#include "app/devices/GroupAddDialog.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/LiveTreeItem.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

using namespace devices;

namespace {

// Deeper than any real tree; stops a corrupt child list that leads back to an ancestor.
constexpr int kMaxDepth = 64;

const TREE_NODE_INFO* NodeOf(const QTreeWidgetItem* item)
{
    // Every item of the panel is a tree item that owns its node.
    return item == nullptr ? nullptr : static_cast<const CLiveTreeItem*>(item)->node();
}

// The limit is the field's size in bytes, not characters: a name with accented or Chinese letters
// takes two or more bytes for each of them and reaches the limit sooner.
void StoreName(ORG_INFO& group, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    CopyFixedText(group.OrgName, sizeof group.OrgName, utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace

CGroupManagerWidget::CGroupManagerWidget(QWidget* parent) : QWidget(parent), m_center(*CDataCenter::GetInstance())
{
    setObjectName(QStringLiteral("CGroupManagerWidget"));
    resize(235, 623);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* back = new QWidget(this);
    back->setObjectName(QStringLiteral("m_backWidget"));
    outer->addWidget(back);
    auto* vertical = new QVBoxLayout(back);
    vertical->setSpacing(6);
    vertical->setContentsMargins(1, 1, 1, 1);
    m_groupTree = new QMyTreeWidget(back);
    m_groupTree->setObjectName(QStringLiteral("m_groupTree"));
    m_groupTree->setHeaderHidden(true);
    m_groupTree->setColumnCount(1);
    vertical->addWidget(m_groupTree);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    m_btnAdd = MakeButton(back, "m_btnAdd", "Dev.Add Group");
    m_btnDel = MakeButton(back, "m_btnDel", "Dev.Del Group");
    m_btnAdd->setFixedSize(100, 24);
    m_btnDel->setFixedSize(100, 24);
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDel);
    vertical->addLayout(buttons);

    connect(m_btnAdd, &QToolButton::clicked, this, &CGroupManagerWidget::slot_AddGroup);
    connect(m_btnDel, &QToolButton::clicked, this, &CGroupManagerWidget::slot_DelGroup);
    // A press also fires on the group that is already current, so pressing it again sends its id
    // again; a change of the current item made by code sends nothing.
    connect(m_groupTree, &QTreeWidget::itemPressed, this, &CGroupManagerWidget::slot_TreeItemChanged);
    connect(m_groupTree, &QMyTreeWidget::RclickDeviceTree, this, &CGroupManagerWidget::slot_rclickTree);
    BuildTree();
    setStyleSheet(QStringLiteral("QWidget#m_backWidget{%1}").arg(CAppContext::GetInstance()->GetSideBorderStyle(1)));
}

CGroupManagerWidget::~CGroupManagerWidget()
{
    // This body runs before QWidget destroys its child widgets, so the tree is still valid. Build
    // adds a top-level item only for the root, so removing the first one empties the tree.
    if (m_groupTree->topLevelItemCount() > 0)
        Remove(m_groupTree->topLevelItem(0), true);
}

// The new item has no parent yet; the caller must put it into the tree, which then owns it.
QTreeWidgetItem* CGroupManagerWidget::MakeItem(const ORG_INFO& group)
{
    // The live tree's item owns its node record the same way.
    auto* item = new CLiveTreeItem(treenode::kNodeGroup, group.ID, 0);
    item->setText(0, FieldString(group.OrgName));
    item->setIcon(0, CAppContext::GetInstance()->GetTreeIcon(0, 0));
    return item;
}

void CGroupManagerWidget::BuildTree()
{
    // Without a first group the tree stays empty, and adding a group then stops at the request to
    // select a father group.
    ORG_INFO root;
    if (m_center.FirstGroup(root) != 0)
        return;
    Build(nullptr, root, 0);
}

void CGroupManagerWidget::Build(QTreeWidgetItem* parent, const ORG_INFO& group, int depth)
{
    QTreeWidgetItem* item = MakeItem(group);
    if (parent == nullptr)
        m_groupTree->addTopLevelItem(item);
    else
        parent->addChild(item);
    // The root has depth 0, so items go down to depth 64 and no further.
    if (depth >= kMaxDepth)
        return;
    for (int childId : group.ChildIds) {
        ORG_INFO child;
        // A group that lists itself as a child is skipped here at once; a longer loop ends at the
        // depth limit. A child id without a record is left out.
        if (childId != group.ID && m_center.GetGroup(childId, child) == 0)
            Build(item, child, depth + 1);
    }
}

void CGroupManagerWidget::Remove(QTreeWidgetItem* item, bool withSelf)
{
    const int children = item->childCount();
    // Deleting an item takes it out of its parent, so the next child moves to index 0. With three
    // children, index 0 is removed three times; using i would skip the second child and then ask
    // for one that is gone. The count is taken beforehand because it shrinks during the loop.
    for (int i = 0; i < children; ++i)
        Remove(item->child(0), true);
    if (withSelf)
        delete item;
}

void CGroupManagerWidget::slot_TreeItemChanged(QTreeWidgetItem* item, int)
{
    if (const TREE_NODE_INFO* node = NodeOf(item))
        emit sig_selOrg(static_cast<ulong>(node->id));
}

void CGroupManagerWidget::slot_rclickTree(QTreeWidgetItem*, int)
{
    auto* menu = new QMenu(this);
    const struct {
        const char* key;
        int code;
    } entries[] = {{"Dev.Add Group", kMenuAddGroup}, {"Dev.Del Group", kMenuDelGroup}, {"Dev.Edit Group", kMenuEditGroup}};
    // The code travels with the action, so the choice is recognised without comparing translated
    // text.
    for (const auto& entry : entries)
        menu->addAction(Tr(entry.key))->setData(entry.code);
    connect(menu, &QMenu::triggered, this, &CGroupManagerWidget::slot_Onmenutriggered);
    // Blocks until the menu closes. The chosen action's slot, including any dialog it opens, runs
    // inside this call, so the menu can be deleted right after it.
    menu->exec(QCursor::pos());
    delete menu;
}

void CGroupManagerWidget::slot_Onmenutriggered(QAction* action)
{
    switch (action->data().toInt()) {
    case kMenuAddGroup:
        slot_AddGroup();
        break;
    case kMenuDelGroup:
        slot_DelGroup();
        break;
    case kMenuEditGroup:
        slot_EditGroup();
        break;
    default:
        break;
    }
}

void CGroupManagerWidget::slot_AddGroup()
{
    QTreeWidgetItem* parent = m_groupTree->currentItem();
    if (parent == nullptr) {
        ShowTip("Tip.Please select the father group!", "Prompt", true);
        return;
    }
    CGroupAddDialog dialog;
    // 1 is QDialog::Accepted; another result leaves everything unchanged.
    if (RunDialog(dialog) != 1)
        return;
    const TREE_NODE_INFO* node = NodeOf(parent);
    if (node == nullptr)
        return;
    if (dialog.GroupName().isEmpty()) {
        ShowTip("Tip.Group name should not be empty!", "Dev.Dev manage", true);
        return;
    }
    ORG_INFO group;
    group.OrgID = node->id;
    group.OrgType = 0;
    StoreName(group, dialog.GroupName());
    IDeviceDesk* desk = GetDeviceDesk();
    // The desk gets a pointer to the local record, and the item is made from that record only
    // after a return of 0. An id the desk writes into it therefore reaches the item's node, and a
    // failed add leaves the tree as it was.
    if (desk == nullptr || desk->AddGroup(&group) != 0) {
        ShowTip("Tip.Add Group error!", "Dev.Dev manage", true);
        return;
    }
    parent->addChild(MakeItem(group));
}

void CGroupManagerWidget::slot_EditGroup()
{
    QTreeWidgetItem* item = m_groupTree->currentItem();
    if (item == nullptr) {
        ShowTip("Tip.Please select the father group!", "Prompt", true);
        return;
    }
    CGroupAddDialog dialog;
    if (RunDialog(dialog) != 1)
        return;
    if (dialog.GroupName().isEmpty()) {
        ShowTip("Tip.Group name should not be empty!", "Dev.Dev manage", true);
        return;
    }
    const TREE_NODE_INFO* node = NodeOf(item);
    // The full record is loaded first and only its name replaced, so the edit passes the other
    // fields on unchanged.
    ORG_INFO group;
    if (node == nullptr || m_center.GetGroup(node->id, group) != 0)
        return;
    StoreName(group, dialog.GroupName());
    // The item shows what the record holds: a name cut to its field shows cut.
    item->setText(0, FieldString(group.OrgName));
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->EditGroup(group);
}

void CGroupManagerWidget::slot_DelGroup()
{
    QTreeWidgetItem* item = m_groupTree->currentItem();
    const bool isRoot = item != nullptr && item == m_groupTree->topLevelItem(0);
    if (item == nullptr) {
        ShowTip("Tip.Please select the group to delete!", "Prompt", true);
        return;
    }
    // With false as the last argument the tip is a question; an answer other than 1 cancels before
    // anything is touched.
    if (ShowTip("Tip.The Operation will delete all the sub group and device,make sure you want't to delete!", "Prompt",
                false) != 1)
        return;
    const TREE_NODE_INFO* node = NodeOf(item);
    if (node == nullptr)
        return;
    // Copied now because the node is destroyed with its item below, while the id is still needed
    // for the signal.
    const int id = node->id;
    ORG_INFO group;
    if (m_center.GetGroup(id, group) != 0)
        return;
    // The root item loses its descendants but stays itself, so there is still a parent to add new
    // groups under.
    Remove(item, !isRoot);
    if (IDeviceDesk* desk = GetDeviceDesk())
        desk->DeleteGroup(group);
    // Sent last, so that listeners react after the tree and the desk have handled the deletion.
    emit sig_selOrg(static_cast<ulong>(id));
}
