// The group manager offscreen: the tree from the data center, adding, refusing a duplicate name,
// renaming, and deleting the root, which stays as an empty item.
#include "app/devices/GroupManagerWidget.h"

#include "app/devices/GroupAddDialog.h"
#include "app/live/DeviceTreeWidget.h"
#include "app/widgets/models/MyTreeWidget.h"
#include "app/widgets/models/TreeNodeInfo.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Drives the group manager through its slots and compares the tree, the data center and the
// recorded prompts after each call. A test picks the current tree item, uses Answer to set what
// the dialog will reply, and then calls the slot, in that order, since the slot acts on both. The
// fixture's center, desk and prompts show what reached the data behind the tree.
class GroupManagerTest : public devicestest::DevicePagesTest {
protected:
    // The group dialog answers with `name`.
    void Answer(const QString& name)
    {
        // The handler runs after Answer has returned, so it holds its own copy of the name. The
        // cast is unchecked: the next dialog opened must be a CGroupAddDialog.
        dialogs = [name](QDialog& dialog) {
            auto& names = static_cast<CGroupAddDialog&>(dialog);
            names.m_edGroupName->setText(name);
            names.slot_btnOk();
            return 1;
        };
    }

    // Looked up on each call, so no item pointer is kept across a slot that may rebuild the tree.
    // It is null when the tree is empty.
    QTreeWidgetItem* Root() const { return panel->Tree()->topLevelItem(0); }

    // Built after the base fixture's constructor and destroyed before the base's members, which
    // the panel can therefore use all its life.
    std::unique_ptr<CGroupManagerWidget> panel = std::make_unique<CGroupManagerWidget>();
};

TEST_F(GroupManagerTest, TreeFollowsTheChildLists)
{
    ASSERT_EQ(1, panel->Tree()->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("Root"), Root()->text(0));
    ASSERT_EQ(2, Root()->childCount());
    EXPECT_EQ(QStringLiteral("North"), Root()->child(0)->text(0));
    EXPECT_EQ(QStringLiteral("Hall"), Root()->child(0)->child(0)->text(0));
    EXPECT_EQ(7, static_cast<CLiveTreeItem*>(Root()->child(0)->child(0))->node()->id);
}

TEST_F(GroupManagerTest, AddingAppendsAnAreaAndADuplicateIsRefused)
{
    panel->Tree()->setCurrentItem(Root()->child(1));
    Answer(QStringLiteral("Gate side"));
    panel->slot_AddGroup();
    ASSERT_EQ(1, Root()->child(1)->childCount());
    // The id is read back from the new tree item, which ties that item to the record looked up in
    // the center.
    const int id = static_cast<CLiveTreeItem*>(Root()->child(1)->child(0))->node()->id;
    ORG_INFO added;
    ASSERT_EQ(0, center.GetGroup(id, added));
    EXPECT_EQ(6, added.OrgID);
    EXPECT_EQ(0, added.OrgType);
    // Hall already exists under North, not under the selected group, so a name is refused even
    // when the duplicate has another parent.
    Answer(QStringLiteral("Hall"));
    panel->slot_AddGroup();
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Add Group error!")}, prompts);
    EXPECT_EQ(1, Root()->child(1)->childCount());
}

TEST_F(GroupManagerTest, MessagesWithoutACurrentItemOrName)
{
    panel->slot_AddGroup();
    panel->slot_DelGroup();
    panel->Tree()->setCurrentItem(Root());
    Answer(QString());
    panel->slot_EditGroup();
    EXPECT_EQ((QStringList{QStringLiteral("Tip.Please select the father group!"),
                           QStringLiteral("Tip.Please select the group to delete!"),
                           QStringLiteral("Tip.Group name should not be empty!")}),
              prompts);
}

TEST_F(GroupManagerTest, LongNamesAreCutToTheirField)
{
    panel->Tree()->setCurrentItem(Root()->child(0));
    // Of 70 letters 63 remain, and the tree must show the cut name, equal to the stored one.
    Answer(QString(70, QLatin1Char('g')));
    panel->slot_EditGroup();
    ORG_INFO north;
    ASSERT_EQ(0, center.GetGroup(5, north));
    EXPECT_EQ(QString(63, QLatin1Char('g')), QString::fromUtf8(north.OrgName));
    EXPECT_EQ(QString(63, QLatin1Char('g')), Root()->child(0)->text(0));
}

TEST_F(GroupManagerTest, DeletingTheRootEmptiesItAndReportsItsId)
{
    // The spy has to be connected before the deletion, as it records only later signals.
    QSignalSpy selected(panel.get(), &CGroupManagerWidget::sig_selOrg);
    panel->Tree()->setCurrentItem(Root());
    panel->slot_DelGroup();
    ASSERT_EQ(1, panel->Tree()->topLevelItemCount());
    EXPECT_EQ(0, Root()->childCount());
    // One deletion with id 0 covers the whole tree; the child groups are not reported separately.
    EXPECT_EQ(std::vector<int>{0}, desk.deletedGroups);
    ASSERT_EQ(1, selected.count());
    EXPECT_EQ(0ul, selected.takeFirst().at(0).toULongLong());
    EXPECT_EQ(nullptr, center.FindDevice(1));
    // Answering Cancel changes nothing.
    promptAnswer = 0;
    panel->slot_DelGroup();
    EXPECT_EQ(1u, desk.deletedGroups.size());
}

}  // namespace
