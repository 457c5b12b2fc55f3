// The device dialog offscreen: model presets, the checks in order, what Save hands the mediator
// and the operator event it logs.
#include "app/devices/DeviceInfoPage.h"

#include "tests/app/devices/DevicePagesFixture.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class DeviceInfoPageTest : public devicestest::DevicePagesTest {
protected:
    DeviceInfoPageTest()
    {
        // ChooseModel looks these ids up in the model list, so a protocol used by a test has to be
        // registered here, before the page is made.
        ListProtocols({1, 3, 4, 6, 9, 10, 14});
        page = std::make_unique<DeviceInfoPage>();
        // An empty setting overrides nothing, so the passwords and ports expected below are the
        // built-in ones.
        page->SetPresetSetting(devices::PresetSetting());
    }

    // Calls the slot by hand after selecting the entry, so the presets are applied even if that
    // entry was already current and the combo box signals no change.
    void ChooseModel(int protocol)
    {
        const int index = page->m_cmbDevModel->findData(QVariant::fromValue<qlonglong>(protocol));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(index, 0) << protocol;
        page->m_cmbDevModel->setCurrentIndex(index);
        page->slot_onCmbDevModel(index);
    }

    std::unique_ptr<DeviceInfoPage> page;
};

TEST_F(DeviceInfoPageTest, ModelPresetsOverwriteTheLogin)
{
    struct Row {
        int protocol;
        const char* password;
        const char* port;
        int type;  // 0: unchanged
    } rows[] = {{3, "qorty", "37777", 0}, {4, "90618", "8000", 0}, {6, "qorty", "6666", 2},
                {9, "", "80", 0},          {14, "qorty", "30001", 0}};
    page->SetDeviceInfo(0, nullptr, false);
    for (const Row& r : rows) {
        // Puts known texts in both fields first, so that a preset which left them alone would
        // show. Protocol 9 has to replace the password with an empty one.
        page->m_userName->setText(QStringLiteral("typed"));
        page->m_passWord->setText(QStringLiteral("typed"));
        // Index 0 carries type 1, which is why the rows marked 0 expect 1 below.
        page->m_cmbDevType->setCurrentIndex(0);
        ChooseModel(r.protocol);
        EXPECT_EQ(QStringLiteral("admin"), page->m_userName->text()) << r.protocol;
        EXPECT_EQ(QLatin1String(r.password), page->m_passWord->text()) << r.protocol;
        EXPECT_EQ(QLatin1String(r.port), page->m_devPort->text()) << r.protocol;
        EXPECT_EQ(r.type == 0 ? 1 : r.type, page->m_cmbDevType->currentData().toInt()) << r.protocol;
        EXPECT_TRUE(page->m_cmbDevType->isEnabled()) << r.protocol;
    }
    // Kept out of the loop because this model also locks the type list. The last row left the list
    // at type 1, so the 2 comes from this preset.
    ChooseModel(1);
    EXPECT_EQ(2, page->m_cmbDevType->currentData().toInt());
    EXPECT_FALSE(page->m_cmbDevType->isEnabled());
}

TEST_F(DeviceInfoPageTest, NewDeviceKeepsTheDefaultsAndLogsItsAddress)
{
    page->SetDeviceInfo(0, nullptr, false);
    EXPECT_EQ(DeviceInfoPage::kModeNew, page->Mode());
    EXPECT_EQ(QStringLiteral("34567"), page->m_devPort->text());
    page->m_devName->setText(QStringLiteral("  New   cam "));
    page->m_devIp->setText(QStringLiteral("10.0.0.9"));
    // The blanks must survive: the name is simplified before it is stored, the password is taken
    // as typed.
    page->m_passWord->setText(QStringLiteral(" a  b "));
    page->onOkClicked();
    ASSERT_EQ(1u, desk.added.size());
    const DEVICE_INFO& added = desk.added.front();
    EXPECT_STREQ("New cam", added.DevName);
    EXPECT_STREQ("10.0.0.9", added.Adress);
    EXPECT_STREQ("admin", added.UserName);
    EXPECT_STREQ(" a  b ", added.PassWord);
    EXPECT_EQ(34567, added.Port);
    EXPECT_EQ(1, added.DevType);
    EXPECT_EQ(0, added.bIp);
    EXPECT_EQ(0, added.OrgID);
    // The desk records its copy before the data center handles the add, so this is the id the page
    // passed, not the one given to the new device.
    EXPECT_EQ(0, added.ID);
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Add device,Ip:10.0.0.9")}, TakeEvents());
    EXPECT_EQ(QDialog::Accepted, page->result());
}

TEST_F(DeviceInfoPageTest, CloudIdLoginStoresTheIdAsAddress)
{
    page->SetDeviceInfo(0, nullptr, false);
    // The index is not the kind: entry 3 is stored as bIp 5.
    page->m_cmbLoginType->setCurrentIndex(3);
    // The page is never shown, so isVisible() would be false for any field; isVisibleTo() tells
    // whether this one was hidden itself.
    EXPECT_FALSE(page->m_devIp->isVisibleTo(page.get()));
    // A new device starts with port 34567, so the empty text comes from the change of login type,
    // and it is stored as 0.
    EXPECT_TRUE(page->m_devPort->text().isEmpty());
    page->m_macAdd->setText(QStringLiteral("ABC"));
    page->m_devName->setText(QStringLiteral("Cloud"));
    page->onOkClicked();
    ASSERT_EQ(1u, desk.added.size());
    EXPECT_EQ(5, desk.added.front().bIp);
    EXPECT_STREQ("ABC", desk.added.front().Adress);
    EXPECT_STREQ("", desk.added.front().MAC);
    EXPECT_EQ(0, desk.added.front().Port);
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Add device,CloudID:ABC")}, TakeEvents());
}

TEST_F(DeviceInfoPageTest, ChecksRefuseInOrderAndKeepTheDialogOpen)
{
    page->SetDeviceInfo(0, nullptr, false);
    // Removes the default port; otherwise the second press would pass the port check and stop at
    // the name.
    page->m_devPort->clear();
    page->onOkClicked();
    page->m_devIp->setText(QStringLiteral("10.0.0.9"));
    page->onOkClicked();
    page->m_devPort->setText(QStringLiteral("80"));
    page->onOkClicked();
    // The name is still empty here, so the prompt about the serial number shows that this check
    // comes before the name check.
    page->m_cmbLoginType->setCurrentIndex(2);
    page->onOkClicked();
    EXPECT_EQ((QStringList{QStringLiteral("Tip.DomainName or Ip address error"), QStringLiteral("Tip.Port cann't be null"),
                           QStringLiteral("Tip.Name cann't be null"), QStringLiteral("Tip.Serial Num cann't be null")}),
              prompts);
    EXPECT_TRUE(desk.added.empty());
    EXPECT_TRUE(TakeEvents().isEmpty());
}

TEST_F(DeviceInfoPageTest, ChangingAManagedDeviceKeepsWhatTheListsCannotShow)
{
    DEVICE_INFO* stored = center.FindDevice(2);
    ASSERT_NE(nullptr, stored);
    page->SetDeviceInfo(0, stored, false);
    // FindDevice hands out a reference that the caller has to give back.
    stored->Release();
    EXPECT_EQ(DeviceInfoPage::kModeChange, page->Mode());
    // The serial-number kind has no login-type entry: nothing is selected.
    EXPECT_EQ(-1, page->m_cmbLoginType->currentIndex());
    // Device 2 is listed with an empty DevName, and its address appears in the name field instead.
    EXPECT_EQ(QStringLiteral("ddns.example"), page->m_devName->text());
    page->m_devName->setText(QStringLiteral("Hall box"));
    page->onOkClicked();
    ASSERT_EQ(1u, desk.modified.size());
    // With no login type selected the form has no kind to write, so the stored 2 must come through
    // unchanged. The logged event names the serial number for the same reason.
    EXPECT_EQ(2, desk.modified.front().bIp);
    EXPECT_EQ(7, desk.modified.front().OrgID);
    EXPECT_STREQ("Hall box", desk.modified.front().DevName);
    EXPECT_EQ(QStringList{QStringLiteral("Tip.Edit device,Serial:SN-22")}, TakeEvents());
}

TEST_F(DeviceInfoPageTest, RefusedAddShowsItsMessage)
{
    page->SetDeviceInfo(0, nullptr, false);
    page->m_devName->setText(QStringLiteral("Again"));
    // Address and port of device 1. The data center refuses the second one, the desk returns -1,
    // and the page prompts instead of logging an event.
    page->m_devIp->setText(QStringLiteral("10.0.0.1"));
    page->m_devPort->setText(QStringLiteral("8000"));
    page->onOkClicked();
    EXPECT_EQ(QStringList{QStringLiteral("Tip.The device name or the devIp has already exist!")}, prompts);
    EXPECT_TRUE(TakeEvents().isEmpty());
}

}  // namespace
