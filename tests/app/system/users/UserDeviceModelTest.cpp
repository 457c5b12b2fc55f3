// The user device model: the tree grown from the devices upwards, and the slots that follow the
// main window's device and group signals.
#include "app/system/users/UserDeviceModel.h"

#include "tests/app/system/users/UserPagesTestUtil.h"

#include <QStringList>

namespace {

// The model is a singleton filled from the data center, so the fixture loads the devices before a
// test first asks for it and releases it afterwards.
class UserDeviceModelTest : public userstest::UsersFixture {
protected:
    // A null item gives an empty list, so a group that was not found shows up as a failed
    // comparison and not as a crash.
    static QStringList Children(QStandardItem* item)
    {
        QStringList texts;
        for (int row = 0; item != nullptr && row < item->rowCount(); ++row)
            texts << item->child(row)->text();
        return texts;
    }
};

// Groups only: 0 Root > 5 North > 7 Hall.
const char kGroupsOnly[] = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0">
      <Org ID="7" OrgID="5" OrgName="Hall" OrgType="0" />
    </Org>
  </Org>
</OrgInfo>
<DeviceInfo>
</DeviceInfo>
)";

TEST_F(UserDeviceModelTest, BuiltFromTheDevicesUpwards)
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    ASSERT_EQ(model->rowCount(), 1);
    QStandardItem* root = model->RootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("Root"));
    EXPECT_EQ(Children(root), (QStringList{QStringLiteral("North"), QStringLiteral("South")}));
    QStandardItem* north = model->FindGroupItem(root, 5);
    // A group's own devices come before its subgroups: Gate is a device and Hall a group.
    EXPECT_EQ(Children(north), (QStringList{QStringLiteral("Gate"), QStringLiteral("Hall")}));
    // A device without a name shows its address.
    EXPECT_EQ(Children(model->FindGroupItem(root, 7)), (QStringList{QStringLiteral("ddns.example"), QStringLiteral("Door")}));
    // Passing 0 as the second argument still finds the device, although device 1 sits in group 5.
    QStandardItem* gate = model->FindDeviceItem(1, 0);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isCheckable());
    EXPECT_EQ(gate->checkState(), Qt::Unchecked);
    const DEVICE_TREE_NODE* node = CUserDeviceModel::NodeOf(gate);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->NodeType, 1);
    EXPECT_EQ(node->Id, 1);
    EXPECT_STREQ(node->Address, "10.0.0.1");
    EXPECT_EQ(node->Port, 8000);
    // The node points back to its own item, so code holding either one can reach the other.
    EXPECT_EQ(node->Item, gate);
    // Only direct children of the device's group count.
    EXPECT_EQ(model->FindDeviceItem(3, 0), model->FindGroupItem(root, 9)->child(0));
    EXPECT_EQ(model->FindDeviceItem(77, 5), nullptr);
    // The root has two children, in rows 0 and 1, so row 2 is just past the end and gives null.
    EXPECT_EQ(model->ChildAt(root, 2), nullptr);
    EXPECT_EQ(model->ChildAt(nullptr, 0), nullptr);
}

TEST_F(UserDeviceModelTest, EmptyTableHasNoRootUntilTheFirstDevice)
{
    // SetUp has already loaded the usual devices, so the model and data center are released by
    // hand before other data is loaded. The framework calls TearDown again after the test, for the
    // new data.
    TearDown();
    Load(kGroupsOnly);
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    // Three groups are known, but the tree grows from devices, so groups without one produce no
    // items, not even a root.
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->RootItem(), nullptr);

    DEVICE_INFO device;
    std::strcpy(device.DevName, "Cam");
    std::strcpy(device.Adress, "10.1.1.1");
    device.OrgID = 7;
    // The data center must have the device before the slot is called, because the slot receives
    // nothing but the id and has to look up the name and group.
    ASSERT_GT(CDataCenter::GetInstance()->AddDevice(device), 0);
    model->slot_AddDevice(device.ID);
    ASSERT_NE(model->RootItem(), nullptr);
    QStandardItem* hall = model->FindGroupItem(model->RootItem(), 7);
    ASSERT_NE(hall, nullptr);
    // One device in group 7 brings in its whole chain of parents: Root, North and Hall.
    EXPECT_EQ(hall->parent()->text(), QStringLiteral("North"));
    EXPECT_EQ(Children(hall), QStringList{QStringLiteral("Cam")});
}

TEST_F(UserDeviceModelTest, DeletingDevicesPrunesEmptiedGroupsButKeepsTheRoot)
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    QStandardItem* root = model->RootItem();
    // Device 3 was all that group 9 held, so the group goes too. Its parent 7 still has device 2,
    // and the pruning stops there.
    model->slot_DelDevice(3, 9);
    EXPECT_EQ(model->FindGroupItem(root, 9), nullptr);
    EXPECT_NE(model->FindGroupItem(root, 7), nullptr);
    // Group 6 holds devices 4 and 12, so it stays after the first removal and goes after the
    // second.
    model->slot_DelDevice(4, 6);
    EXPECT_NE(model->FindGroupItem(root, 6), nullptr);
    model->slot_DelDevice(12, 6);
    EXPECT_EQ(model->FindGroupItem(root, 6), nullptr);
    model->slot_DelDevice(2, 7);
    model->slot_DelDevice(1, 5);
    // The same pointer as before, so the root was kept and not rebuilt, even though its last child
    // is gone.
    EXPECT_EQ(model->RootItem(), root);
    EXPECT_EQ(root->rowCount(), 0);
    // Unknown devices change nothing.
    model->slot_DelDevice(1, 5);
    model->slot_DelDevice(99, 0);
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(UserDeviceModelTest, GroupSlots)
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    QStandardItem* root = model->RootItem();
    // Group 9's parent 7 holds a device too: only 9 goes.
    model->slot_DelGroup(9);
    EXPECT_EQ(model->FindGroupItem(root, 9), nullptr);
    EXPECT_NE(model->FindGroupItem(root, 7), nullptr);
    // Deleting the root group empties it but leaves the root item itself in place.
    model->slot_DelGroup(0);
    EXPECT_EQ(model->RootItem(), root);
    EXPECT_EQ(root->rowCount(), 0);
}

TEST_F(UserDeviceModelTest, RenamesAndChecks)
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    // The data is changed first and the slot told afterwards, as the slot reads the new text from
    // the data center. With its name cleared, the device falls back to its address.
    CDataCenter::GetInstance()->EditDevice(1, [](DEVICE_INFO& d) { d.DevName[0] = '\0'; });
    model->slot_UpDateDevice(1);
    EXPECT_EQ(model->FindDeviceItem(1, 0)->text(), QStringLiteral("10.0.0.1"));
    model->SetCheckRecursive(model->RootItem(), true);
    // Device 3 lies in group 9, below group 7, so this shows that the check reaches down several
    // levels and not just to the root's children.
    EXPECT_EQ(model->FindDeviceItem(3, 0)->checkState(), Qt::Checked);
    model->ClearChecks();
    EXPECT_EQ(model->FindDeviceItem(3, 0)->checkState(), Qt::Unchecked);
}

}  // namespace
