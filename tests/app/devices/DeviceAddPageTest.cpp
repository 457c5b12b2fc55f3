// The device list page offscreen: protocol options, the managed table, deletion, the search and
// its result table, batch adding and the network-change reply.
#include "app/devices/DeviceAddPage.h"

#include "app/devices/ChangeDeviceNetWidget.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/NetSettingsRules.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"
#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGridLayout>
#include <QRadioButton>
#include <QTableWidget>

#include <cstring>

namespace {

// The block is zeroed first and each strncpy leaves the last byte alone, so a name or address that
// is too long is cut and still terminated.
KD_SEARCH_DEVICE_INFO Found(const char* ip, int port, int protocol, const char* name = "")
{
    KD_SEARCH_DEVICE_INFO found;
    std::memset(&found, 0, sizeof found);
    std::strncpy(found.Name, name, sizeof found.Name - 1);
    std::strncpy(found.IpAddress, ip, sizeof found.IpAddress - 1);
    std::strcpy(found.UserName, "admin");
    std::strcpy(found.Password, "pw");
    found.Port = port;
    found.ProtocolId = protocol;
    found.DevType = 1;
    return found;
}

class DeviceAddPageTest : public devicestest::DevicePagesTest {
protected:
    // The protocols are listed before the page is made, so that its constructor already finds
    // them. The clock reads now, which lets a test move time by changing that member.
    void Build(std::initializer_list<int> protocols)
    {
        ListProtocols(protocols);
        page = std::make_unique<CDeviceAddPage>();
        page->SetClock([this] { return now; });
        page->SwitchPage(0);
    }

    // Needs an item in each row of the column, since the text is read without a check.
    QStringList Column(QTableWidget* table, int column) const
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, column)->text();
        return texts;
    }

    // Declared ahead of page, so it is destroyed after the page whose clock reads it. Counted in
    // milliseconds.
    int64_t now = 1000;
    std::unique_ptr<CDeviceAddPage> page;
};

TEST_F(DeviceAddPageTest, OptionsOnlyForListedProtocols)
{
    Build({3, 9});
    auto* grid = static_cast<QGridLayout*>(page->widget_radio->layout());
    QStringList shown;
    for (int i = 0; i < grid->count(); ++i) {
        QWidget* option = grid->itemAt(i)->widget();
        // getItemPosition fills all four values, but only the column is compared.
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (!option->isHidden())
            shown << QStringLiteral("%1@%2").arg(option->objectName()).arg(column);
    }
    // An option keeps its own grid column whatever else is listed, so the gaps between 1, 5 and 14
    // remain; options are not moved together.
    EXPECT_EQ((QStringList{QStringLiteral("radio_DH@1"), QStringLiteral("radio_GT@5"), QStringLiteral("radio_All@14")}),
              shown);
    EXPECT_EQ(QStringLiteral("P3"), page->Option(3)->text());
    EXPECT_TRUE(page->radio_All->isChecked());
    // The panel shows only while the title is expanded.
    EXPECT_TRUE(page->widget_radio->isHidden());
    // Sends the title's signal directly, in place of a click on it.
    emit page->m_senior->checked(true);
    EXPECT_FALSE(page->widget_radio->isHidden());
}

TEST_F(DeviceAddPageTest, ManagedTableByGroup)
{
    Build({9, 10});
    // Before a group is chosen, the devices of all groups are listed.
    EXPECT_EQ((QStringList{QStringLiteral("Gate"), QStringLiteral("ddns.example"), QStringLiteral("Yard")}),
              Column(page->m_tableWidget, devices::kColName));
    EXPECT_EQ((QStringList{QStringLiteral("Dev.DVR"), QStringLiteral("Dev.DVR"), QStringLiteral("Dev.IPC")}),
              Column(page->m_tableWidget, devices::kColType));
    EXPECT_EQ(QStringLiteral("P10"), page->m_tableWidget->item(2, devices::kColModel)->text());
    // A group lists its own devices, then those of its sub-groups, each with its own group.
    page->slot_selOrg(5);
    EXPECT_EQ((QStringList{QStringLiteral("Gate"), QStringLiteral("ddns.example")}),
              Column(page->m_tableWidget, devices::kColName));
    EXPECT_EQ((QStringList{QStringLiteral("North"), QStringLiteral("Hall")}), Column(page->m_tableWidget, devices::kColGroup));
    // The name cell carries the device id as item data, which ties a row to its device whatever
    // its text says.
    EXPECT_EQ(2, page->m_tableWidget->item(1, devices::kColName)->data(devices::kDeviceIdRole).toLongLong());
    // An unknown group must empty the table rather than leave the rows of the group shown before.
    page->slot_selOrg(99);
    EXPECT_EQ(0, page->m_tableWidget->rowCount());
}

TEST_F(DeviceAddPageTest, DeletingASerialDeviceLogsItsSerialAndSelectsTheSameRow)
{
    Build({9, 10});
    // Row 1 is device 2, as the id in the deletion below shows.
    page->m_tableWidget->selectRow(1);
    page->slot_Ondel();
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Are you sure to delete the device?")}, prompts);
    EXPECT_EQ(std::vector<int>{2}, desk.deleted);
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Del device,Serial:SN-22")}, TakeEvents());
    // Three rows become two. Row 1 is selected again, now with the device that followed the
    // deleted one, so the next deletion has a row to work on.
    EXPECT_EQ(2, page->m_tableWidget->rowCount());
    EXPECT_EQ(1, page->m_tableWidget->currentRow());
    // A cancelled question deletes nothing.
    promptAnswer = 0;
    page->slot_Ondel();
    EXPECT_EQ(1u, desk.deleted.size());
    EXPECT_TRUE(TakeEvents().isEmpty());
}

TEST_F(DeviceAddPageTest, SearchAppendsBlocksAndEndsAfterTheLastCompletion)
{
    Build({3, 9, 10});
    page->slot_Onsearch();
    // The slot only posts the request. The button stays off until the results reported below have
    // ended the search.
    ASSERT_EQ(1u, desk.posted.size());
    EXPECT_EQ(277, desk.posted.front().Code);
    EXPECT_EQ(2, desk.posted.front().Kind);
    EXPECT_FALSE(page->m_btnsearch->isEnabled());
    center.AddSearchResult(Found("127.0.1.1", 80, 9, "GT-NVR-Lobby"));
    center.AddSearchResult(Found("127.0.1.2", 34567, 10));
    // Names no protocol, so it completes none. Three protocols were listed and the button comes
    // back only after a completion for each: 9, then 3, then 10.
    page->slot_searchResult(0, 3, -1);
    page->slot_searchResult(0, 0, 9);
    // The center already holds both devices, but the one of protocol 10 is added only when its own
    // protocol completes.
    EXPECT_EQ(1, page->m_searchtableWidget->rowCount());
    // A failed protocol counts as ended too; otherwise one failure would keep the search open.
    page->slot_searchResult(-1, 0, 3);
    EXPECT_FALSE(page->m_btnsearch->isEnabled());
    page->slot_searchResult(0, 0, 10);
    EXPECT_TRUE(page->m_btnsearch->isEnabled());
    EXPECT_TRUE(page->m_ckAll->isEnabled());
    // A device found without a name is listed under its address.
    EXPECT_EQ((QStringList{QStringLiteral("GT-NVR-Lobby"), QStringLiteral("127.0.1.2")}),
              Column(page->m_searchtableWidget, devices::kColName));
    // Yard is managed at 127.0.1.2:34567: red and not checkable; the other port is a new device.
    QTableWidgetItem* managed = page->m_searchtableWidget->item(1, devices::kColName);
    EXPECT_EQ(Qt::NoItemFlags, managed->flags());
    EXPECT_EQ(QColor(255, 0, 0), managed->foreground().color());
    EXPECT_EQ(QStringLiteral("South"), page->m_searchtableWidget->item(1, devices::kColGroup)->text());
    // The same address on another port is another device.
    center.ClearSearchResults();
    center.AddSearchResult(Found("127.0.1.2", 34568, 10));
    // With -1 the table is rebuilt from the stored results of all protocols, so the two earlier
    // rows are gone.
    page->RefreshSearchTable(-1);
    ASSERT_EQ(1, page->m_searchtableWidget->rowCount());
    EXPECT_TRUE(page->m_searchtableWidget->item(0, devices::kColName)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_NE(QColor(255, 0, 0), page->m_searchtableWidget->item(0, devices::kColName)->foreground().color());
}

TEST_F(DeviceAddPageTest, ASilentSearchGivesTheControlsBackAfterTheLimit)
{
    Build({9});
    page->slot_Onsearch();
    page->slot_searchResult(0, 2, -1);
    // Time goes to one millisecond short of the limit and then exactly onto it: the limit itself
    // already ends the search. CheckSearchTime is called directly, so the test needs no timer and
    // no real waiting.
    now += devices::kSearchIdleLimitMs - 1;
    page->CheckSearchTime();
    EXPECT_FALSE(page->m_btnsearch->isEnabled());
    now += 1;
    page->CheckSearchTime();
    EXPECT_TRUE(page->m_btnsearch->isEnabled());
    EXPECT_TRUE(page->widget_radio->isEnabled());
}

TEST_F(DeviceAddPageTest, SelectAllWithAProtocolOptionChecksOnlyThatProtocol)
{
    Build({9, 10, 12});
    // The rows follow this order. Row 1 has the address and port of the managed device Yard, rows
    // 1 and 2 share protocol 10, and only row 3 has protocol 12.
    center.AddSearchResult(Found("127.0.1.1", 80, 9));
    center.AddSearchResult(Found("127.0.1.2", 34567, 10));
    center.AddSearchResult(Found("127.0.1.7", 34567, 10));
    center.AddSearchResult(Found("127.0.1.8", 9000, 12));
    page->RefreshSearchTable(-1);
    page->Option(12)->setChecked(true);
    page->m_ckAll->setChecked(true);
    page->slot_SelectAll(true);
    QStringList checked;
    for (int row = 0; row < page->m_searchtableWidget->rowCount(); ++row) {
        if (page->m_searchtableWidget->item(row, devices::kColName)->checkState() == Qt::Checked)
            checked << page->m_searchtableWidget->item(row, devices::kColAddress)->text();
    }
    EXPECT_EQ(QStringList{QStringLiteral("127.0.1.8")}, checked);
    EXPECT_EQ(12, page->SelectedProtocol());
    // All: every enabled row, never the managed one.
    page->slot_tabChange(page->radio_All);
    // Row 1 is already managed and disabled, so it is skipped. The other three become checked
    // because m_ckAll is still on when the option changes to All.
    EXPECT_EQ(Qt::Unchecked, page->m_searchtableWidget->item(1, devices::kColName)->checkState());
    for (int row : {0, 2, 3})
        EXPECT_EQ(Qt::Checked, page->m_searchtableWidget->item(row, devices::kColName)->checkState()) << row;
    // Unchecking one row unchecks the box.
    page->m_searchtableWidget->item(0, devices::kColName)->setCheckState(Qt::Unchecked);
    // The slot is called with the changed cell, as a click on it would do. The box may stay
    // checked only while no selectable row is unchecked.
    page->slot_OnListSelected(0, devices::kColName);
    EXPECT_FALSE(page->m_ckAll->isChecked());
}

TEST_F(DeviceAddPageTest, ABatchTakesAtMost499Rows)
{
    Build({0});
    for (int i = 0; i < 500; ++i) {
        const QByteArray ip = QStringLiteral("10.9.%1.%2").arg(i / 250).arg(i % 250 + 1).toLatin1();
        center.AddSearchResult(Found(ip.constData(), 34567, 0));
    }
    page->RefreshSearchTable(-1);
    ASSERT_EQ(500, page->m_searchtableWidget->rowCount());
    page->m_ckAll->setChecked(true);
    page->slot_SelectAll(true);
    page->slot_OnaddSelected();
    EXPECT_EQ(499u, desk.added.size());
    // The 500th row is left out but stays checked, so another click would add it. The rows that
    // were added are managed now and lose their flags.
    EXPECT_EQ(Qt::Checked, page->m_searchtableWidget->item(499, devices::kColName)->checkState());
    EXPECT_EQ(Qt::NoItemFlags, page->m_searchtableWidget->item(0, devices::kColName)->flags());
    // One event is logged for each added device, but a single tip covers the whole batch.
    EXPECT_EQ(499, TakeEvents().size());
    EXPECT_EQ(QStringList{QStringLiteral("Tip.The selected devices have been added successfully")}, desk.tips);
    // A device found without a name is stored under its address.
    EXPECT_STREQ("10.9.0.1", desk.added.front().DevName);
}

TEST_F(DeviceAddPageTest, CommonLoginAddsEveryRowWithTheDialogsLoginAndGroup)
{
    Build({0, 10});
    center.AddSearchResult(Found("10.9.0.1", 34567, 0));
    center.AddSearchResult(Found("10.9.0.2", 34567, 10));
    page->RefreshSearchTable(-1);
    for (int row = 0; row < 2; ++row)
        page->m_searchtableWidget->item(row, devices::kColName)->setCheckState(Qt::Checked);
    // Stands in for the user at the dialog. The cast is valid only while the change-network dialog
    // is the one that opens here; its OK slot runs before the accepting result is returned, so
    // that the dialog takes over the texts.
    dialogs = [](QDialog& dialog) {
        auto& net = static_cast<CChangeDeviceNetWidget&>(dialog);
        net.m_edUserName->setText(QStringLiteral("ops"));
        net.m_edPassWord->setText(QStringLiteral("s3cret"));
        net.comboBox_group->setCurrentIndex(net.comboBox_group->findText(QStringLiteral("South")));
        net.slot_onbtnOk();
        return 1;
    };
    page->slot_OnaddSelected();
    ASSERT_EQ(2u, desk.added.size());
    // The dialog's login replaces the admin and pw that came with the search results, and 6 is the
    // id of the group South chosen there. The name stays empty here, whereas the batch above used
    // the address.
    for (const DEVICE_INFO& added : desk.added) {
        EXPECT_STREQ("ops", added.UserName);
        EXPECT_STREQ("s3cret", added.PassWord);
        EXPECT_EQ(6, added.OrgID);
        EXPECT_STREQ("", added.DevName);
    }
}

TEST_F(DeviceAddPageTest, NetChangeReplyMovesTheRowAndTheStoredResult)
{
    Build({10});
    center.AddSearchResult(Found("127.0.1.9", 34567, 10));
    page->RefreshSearchTable(-1);
    // The login still holds the old address, which is what the reply is matched by; net holds the
    // new one.
    const LOGININFO login = devices::MakeLoginInfo(0, Found("127.0.1.9", 34567, 10), "admin", "pw");
    const KD_NET_CONFIGURE net = devices::MakeNetConfig(QStringLiteral("127.0.1.12"), QStringLiteral("255.0.0.0"),
                                                        QStringLiteral("127.0.0.1"), QStringLiteral("34567"));
    // The table was rebuilt meanwhile: the row is found by its address.
    page->m_searchtableWidget->insertRow(0);
    // The inserted row has no items and pushes the device from row 0 to row 1. The slot must
    // therefore step over empty cells and can't rely on a row number remembered from before.
    page->slot_ChangeDevInfoResult(0, login, net);
    EXPECT_EQ(QStringLiteral("127.0.1.12"), page->m_searchtableWidget->item(1, devices::kColAddress)->text());
    // The name cell showed the address because the device has no name, so it has to change as
    // well.
    EXPECT_EQ(QStringLiteral("127.0.1.12"), page->m_searchtableWidget->item(1, devices::kColName)->text());
    // Only the address matters for this lookup. The port starts as 0 and is filled from the stored
    // result, which shows that the entry was moved to the new address with its other values kept.
    KD_SEARCH_DEVICE_INFO stored = Found("127.0.1.12", 0, 0);
    ASSERT_EQ(0, center.GetSearchResultByIp(&stored));
    EXPECT_EQ(34567, stored.Port);
    EXPECT_EQ(1u, desk.tips.size());
    // A failed change is told by a prompt, where the successful one gave a tip.
    page->slot_ChangeDevInfoResult(-1, login, net);
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Change device net info error!")}, prompts);
}

}  // namespace
