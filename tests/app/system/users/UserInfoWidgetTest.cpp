// The user card: its head texts, one row per known device, the files it writes and the copy of
// another card's device store.
#include "app/system/users/UserInfoWidget.h"

#include "app/system/users/UserInfoForm.h"
#include "tests/app/system/users/UserPagesTestUtil.h"

#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

namespace {

// Cards are built here without the management page, so their slots and file methods are called
// directly, in the order the page would need.
class UserInfoWidgetTest : public userstest::UsersFixture {
protected:
    // The password is an arbitrary text in place of an encrypted one. These tests copy and compare
    // it but do not decode it.
    static CXmlUserInfo Record(const char* name, int type, int power)
    {
        CXmlUserInfo info;
        std::strncpy(info.UserName, name, sizeof info.UserName - 1);
        std::strcpy(info.UserPassword, "0123456789ABCDEF");
        std::strcpy(info.UserPhone, "555-1");
        info.UserType = type;
        info.UserPower = power;
        return info;
    }

    // Reads the table itself, so the card must have been opened before: until then there is no
    // table and the pointer is null.
    static QStringList Column(const CUserInfoWidget& card, int column)
    {
        QStringList texts;
        QTableWidget* table = card.Form()->m_tableDevice;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, column)->text();
        return texts;
    }
};

TEST_F(UserInfoWidgetTest, HeadShowsTypeRightsAndPhone)
{
    struct Row {
        int type;
        int power;
        const char* typeText;
        const char* rights;
    };
    // The device management right brings its own comma in front, even when it stands alone. A type
    // that is neither 0 nor 1 gets an empty text. Without a translation, the keys appear as they
    // are.
    const Row rows[] = {
        {0, 0x1F, "User.Normal user", "User.MonitorPlan User.Playback User.PTZCtrl User.BackUp,User.Device Manage"},
        {1, 0x10, "User.System manager", ",User.Device Manage"},
        {2, 0, "", ""},
    };
    for (const Row& row : rows) {
        CUserInfoWidget card(false);
        card.SetUserInfo(Record("bob", row.type, row.power));
        // The labels are read after this call, which carries the record set just before into the
        // head of the card.
        card.UpdateUserInfo();
        EXPECT_EQ(card.Form()->m_lbNameType->text(), QString::fromUtf8(row.typeText));
        EXPECT_EQ(card.Form()->m_lbPower->text(), QString::fromUtf8(row.rights));
        EXPECT_EQ(card.Form()->m_lbUserName->text(), QStringLiteral("bob"));
        EXPECT_EQ(card.Form()->m_lbPhone->text(), QStringLiteral("555-1"));
    }
}

TEST_F(UserInfoWidgetTest, TheCardsOneSheetStylesCaptionsAndPicture)
{
    CUserInfoWidget card(false);
    // Applies the style sheet to the card and its children without showing them. Before that, the
    // palettes need not have the sheet's colours yet.
    card.ensurePolished();
    const Ui_CUserInfoWidget& form = *card.Form();
    for (QLabel* caption : {form.m_lbUserName1, form.m_lbNameType1, form.m_lbPower1, form.m_lbPhone1})
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(47, 47, 47)) << caption->objectName().toStdString();
    // The value label beside the captions must not pick up their colour, so the sheet's rule has
    // to be limited to the captions.
    EXPECT_NE(form.m_lbUserName->palette().color(QPalette::WindowText), QColor(47, 47, 47));
    const QImage picture = form.m_lbPicture->grab().toImage();
    // Sampled one pixel in from the top left corner, and below one pixel in from the bottom right,
    // so the gray must reach both ends of the picture.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(QStringLiteral("gray")));
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), QColor(QStringLiteral("gray")));
}

TEST_F(UserInfoWidgetTest, OneRowPerKnownDeviceAndTheFileInAscendingIds)
{
    // Device 4 is listed twice and 99 is not a known device, so four entries leave two devices: 4
    // and 2.
    const QString file = loaded->Tree().Write(QStringLiteral("User/bob/data.xml"),
                                              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<DeviceInfo>"
                                              "<Device ID=\"4\" /><Device ID=\"2\" /><Device ID=\"4\" />"
                                              "<Device ID=\"99\" /></DeviceInfo>\n");
    CUserInfoWidget card(false);
    card.SetUserInfo(Record("bob", 0, 0));
    card.LoadDeviceFile(file);
    // A closed card has its rows but makes its table only when it first opens.
    EXPECT_EQ(card.Form()->m_tableDevice, nullptr);
    EXPECT_EQ(card.Devices().size(), 2);
    card.SetExpanded(true);
    ASSERT_NE(card.Form()->m_tableDevice, nullptr);
    // The rows keep the order of the file, 4 before 2, and are not sorted by id.
    EXPECT_EQ(Column(card, 0), (QStringList{QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_EQ(Column(card, 1), (QStringList{QStringLiteral("Twin"), QStringLiteral("ddns.example")}));
    EXPECT_EQ(Column(card, 3), (QStringList{QStringLiteral("8000"), QStringLiteral("9000")}));

    // Adding the same device twice gives one row: two devices become three, not four.
    card.slot_SingleDevice(1, false);
    card.slot_SingleDevice(1, false);
    EXPECT_EQ(card.Devices().size(), 3);
    card.slot_SingleDevice(4, true);
    // Taking away a device the card does not have changes nothing.
    card.slot_SingleDevice(55, true);
    EXPECT_EQ(Column(card, 0), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // The table now shows 2 before 1, but the file is written in ascending ids, which the
    // positions below check.
    ASSERT_TRUE(card.SaveDeviceFile(true));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    const int one = text.indexOf("ID=\"1\"");
    const int two = text.indexOf("ID=\"2\"");
    // indexOf gives -1 for a missing text, so without this check the next comparison could pass
    // although device 1 was not written.
    EXPECT_GE(one, 0);
    EXPECT_GT(two, one);
    EXPECT_FALSE(text.contains("ID=\"4\""));
    EXPECT_FALSE(text.contains("ID=\"99\""));
}

TEST_F(UserInfoWidgetTest, RowsChangedWhileClosedShowInTheirOrderWhenTheCardOpens)
{
    struct Row {
        const char* name;
        bool byClick;
        bool fixedOpen;
    };
    const Row rows[] = {
        {"opened by the page", false, false},
        {"opened by a click on the head", true, false},
        {"the working card, open from the start", false, true},
    };
    for (const Row& row : rows) {
        // True makes a card that is open from the start, as the page uses for its working card;
        // false makes one that starts closed.
        CUserInfoWidget card(row.fixedOpen);
        // Adds 4, 1 and 2, then takes 1 away again, which leaves 4 and 2 in the order they were
        // added. All three ways of opening must show exactly that.
        card.slot_SingleDevice(4, false);
        card.slot_SingleDevice(1, false);
        card.slot_SingleDevice(2, false);
        card.slot_SingleDevice(1, true);
        if (row.byClick) {
            // The card is shown first so that the simulated click goes to a visible widget.
            card.show();
            QTest::mouseClick(card.Form()->m_baseInfoWidget, Qt::LeftButton);
        } else if (!row.fixedOpen) {
            card.SetExpanded(true);
        }
        ASSERT_NE(card.Form()->m_tableDevice, nullptr) << row.name;
        EXPECT_TRUE(card.IsExpanded()) << row.name;
        EXPECT_FALSE(card.Form()->m_tableDevice->isHidden()) << row.name;
        EXPECT_EQ(Column(card, 0), (QStringList{QStringLiteral("4"), QStringLiteral("2")})) << row.name;
        if (!row.fixedOpen) {
            card.SetExpanded(false);
            // Closing hides the table but keeps it, so the pointer can still be used afterwards.
            EXPECT_TRUE(card.Form()->m_tableDevice->isHidden()) << row.name;
        }
    }
}

TEST_F(UserInfoWidgetTest, OnlyASystemManagerWritesTheRememberedPassword)
{
    // This settings file lies directly in the User folder and is shared, unlike the files in a
    // user's own folder.
    const QString global = loaded->Tree().Path(QStringLiteral("User/Config.ini"));
    CUserInfoWidget normal(false);
    normal.SetUserInfo(Record("bob", kUserNormal, 0));
    ASSERT_TRUE(normal.SaveUserInfo());
    EXPECT_TRUE(QFile::exists(UserFolder(QStringLiteral("bob")) + QStringLiteral("/userinfo.xml")));
    // The normal user is saved first, so that the missing key can't be confused with the one the
    // manager writes below.
    EXPECT_FALSE(QSettings(global, QSettings::IniFormat).contains(QStringLiteral("Login/PW")));

    CUserInfoWidget manager(false);
    manager.SetUserInfo(Record("boss", kUserSystemManager, 0));
    ASSERT_TRUE(manager.SaveUserInfo());
    // The value is the password text exactly as the record holds it, with no decoding on the way.
    EXPECT_EQ(QSettings(global, QSettings::IniFormat).value(QStringLiteral("Login/PW")).toString(),
              QStringLiteral("0123456789ABCDEF"));
}

TEST_F(UserInfoWidgetTest, NamesThatBuildNoFolderWriteNothing)
{
    for (const char* name : {"", "..", "../admin", "a/b"}) {
        CUserInfoWidget card(false);
        card.SetUserInfo(Record(name, kUserNormal, 0));
        // Gives the card a device, so that a refused save can't be put down to there being nothing
        // to write.
        card.AddDeviceRow(DEVICE_INFO());
        EXPECT_FALSE(card.SaveUserInfo()) << name;
        EXPECT_FALSE(card.SaveDeviceFile(true)) << name;
    }
    // These are places a carelessly joined path could reach: an empty name would end in User
    // itself, and two dots would end one level above it.
    EXPECT_FALSE(QFile::exists(loaded->Tree().Path(QStringLiteral("User/userinfo.xml"))));
    EXPECT_FALSE(QFile::exists(loaded->Tree().Path(QStringLiteral("User/admin/userinfo.xml"))));
    EXPECT_FALSE(QFile::exists(loaded->Tree().Path(QStringLiteral("userinfo.xml"))));
}

TEST_F(UserInfoWidgetTest, CopiedStoreIsIndependent)
{
    const QString file = loaded->Tree().Write(QStringLiteral("User/bob/data.xml"),
                                              "<DeviceInfo><Device ID=\"1\" /></DeviceInfo>\n");
    CUserInfoWidget first(false);
    first.SetUserInfo(Record("bob", 0, 0));
    first.LoadDeviceFile(file);
    CUserInfoWidget second(false);
    second.CopyDeviceStore(first.m_deviceStore);
    EXPECT_EQ(second.Devices().size(), 1);
    // The copy takes over the file path as well as the contents.
    EXPECT_EQ(second.m_deviceStore.Path(), file.toStdString());
    // Clearing the source must leave the copy untouched, which would fail if both shared one
    // document.
    first.m_deviceStore.Clear();
    DEVICE_INFO device;
    // FirstDevice returns 0 when it has filled in a device.
    EXPECT_EQ(second.m_deviceStore.FirstDevice(device), 0);
    EXPECT_EQ(device.ID, 1);

    CUserInfoWidget empty(false);
    XMLDeviceInfo none;
    // Copying a store that has no document must be harmless and leave the target without document
    // or path.
    empty.CopyDeviceStore(none);
    EXPECT_FALSE(empty.m_deviceStore.HasDocument());
    EXPECT_TRUE(empty.m_deviceStore.Path().empty());
}

}  // namespace
