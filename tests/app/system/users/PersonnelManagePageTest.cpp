// The user management page offscreen: the card list, add, modify and delete with their files,
// list entries and log lines, the device tree's check clicks, and the confinement of deletes.
#include "app/system/users/PersonnelManagePage.h"

#include "app/core/util/PasswordCodec.h"
#include "app/system/users/PersonnelManageForm.h"
#include "app/system/users/UserConstants.h"
#include "app/system/users/UserInfoWidget.h"
#include "app/widgets/buttons/PictureButton.h"
#include "tests/app/system/users/UserPagesTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>

namespace {

// Tests press the form's real buttons or call the page's slots directly, then check the result in
// three places: the page's own state, the in-memory user list and the files on disk.
class PersonnelPageTest : public userstest::UsersFixture {
protected:
    // Keeps the order of page.Cards(), so a comparison with an expected list checks the order of
    // the cards as well as their names.
    static QStringList Names(const CPersonnelManagePage& page)
    {
        QStringList names;
        for (CUserInfoWidget* card : page.Cards())
            names << QString::fromUtf8(card->m_userInfo.UserName);
        return names;
    }

    // The comparison is exact, including case. The result is null when no card has the name, so
    // assert on it before reading through it.
    static CUserInfoWidget* CardOf(const CPersonnelManagePage& page, const char* name)
    {
        for (CUserInfoWidget* card : page.Cards()) {
            if (std::strcmp(card->m_userInfo.UserName, name) == 0)
                return card;
        }
        return nullptr;
    }

    // setText also works on a disabled field, so this can be used while modifying, when the name
    // field is locked. The texts go through QLatin1String, so wider characters have to be set on
    // the fields directly.
    static void Fill(CPersonnelManagePage& page, const char* name, const char* password, const char* confirm)
    {
        page.Form()->m_editUserName->setText(QLatin1String(name));
        page.Form()->m_edPassword->setText(QLatin1String(password));
        page.Form()->m_edPasswordCheck->setText(QLatin1String(confirm));
    }

    // A click on the check box of a device-tree item.
    static void ClickCheck(CPersonnelManagePage& page, QStandardItem* item)
    {
        // The box is flipped before the slot runs, as a view does on a real click, because the
        // slot has to see the new state. A box that is not fully checked becomes checked.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        page.slot_OnClickTree(item->index());
    }

    // Asks the list held in memory. Tests that care about the saved list read userlist.xml
    // separately.
    static bool InList(const char* name)
    {
        return CDataCenter::GetInstance()->GetUserList()->HasUser(name);
    }
};

TEST_F(PersonnelPageTest, CardsNewestFirstAndStaleEntriesDropped)
{
    MakeUser("u1");
    MakeUser("u2");
    MakeUser("u3");
    // An entry without the folder and userinfo.xml that MakeUser would create, so there is nothing
    // to build a card from.
    USER_LIST_ITEM ghost;
    std::strcpy(ghost.UserName, "ghost");
    CDataCenter::GetInstance()->GetUserList()->AddUser(ghost);
    USER_LIST_ITEM odd;
    // Joined to the users' root, this name would lead to User/../admin, outside the root.
    std::strcpy(odd.UserName, "../admin");
    CDataCenter::GetInstance()->GetUserList()->AddUser(odd);

    CPersonnelManagePage page;
    EXPECT_EQ(Names(page), (QStringList{QStringLiteral("u3"), QStringLiteral("u2"), QStringLiteral("u1")}));
    EXPECT_FALSE(InList("ghost"));
    // A name the folder rule refuses is skipped, not erased.
    EXPECT_TRUE(InList("../admin"));
    // The page's constructor is the one step since the entries were added, so reading the file
    // here shows that dropping ghost reaches the saved list and not just the copy in memory.
    QFile saved(loaded->Tree().Path(QStringLiteral("User/admin/userlist.xml")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("u3"));
    EXPECT_FALSE(text.contains("ghost"));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(PersonnelPageTest, OtherUsersSeeNoCards)
{
    MakeUser("u1");
    // The user has to change before the page is built, because the cards are already expected
    // right after construction.
    CDataCenter::GetInstance()->SetCurrentUserName(QStringLiteral("guard"));
    CPersonnelManagePage page;
    EXPECT_TRUE(page.Cards().isEmpty());
    // Having no card must not be confused with being stale: the entry stays in the list although
    // this user can't see it.
    EXPECT_TRUE(InList("u1"));
    // Nor do their clicks change users.
    page.Form()->m_btnAdd->click();
    // Two empty passwords and an unused plain name pass the checks for a new user, so the current
    // user is the remaining ground for turning this down.
    Fill(page, "eve", "", "");
    page.Form()->m_btnOk->click();
    page.Form()->m_btnDelete->click();
    EXPECT_FALSE(InList("eve"));
    EXPECT_FALSE(QFileInfo::exists(UserFolder(QStringLiteral("eve"))));
    // The clicks are ignored silently, without a message to the user.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(PersonnelPageTest, AddWritesTheFilesListAndLog)
{
    CPersonnelManagePage page;
    page.Form()->m_btnAdd->click();
    // The operation is 1 while adding and 3 while modifying an existing user.
    EXPECT_EQ(page.OperType(), 1);
    EXPECT_TRUE(page.Form()->m_deviceTree->isEnabled());
    Fill(page, "bob", "pw1", "pw1");
    // The two buttons stand for bits 0x04 and 0x80, which gives the stored power 0x84 checked
    // below.
    page.Form()->m_btnPtz->setChecked(true);
    page.Form()->m_btnEmap->setChecked(true);
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    // Devices ticked while adding are collected for the new user and end up in data.xml when OK is
    // clicked.
    ClickCheck(page, model->FindDeviceItem(1, 0));
    ClickCheck(page, model->FindDeviceItem(4, 0));
    page.Form()->m_btnOk->click();

    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(InList("bob"));
    CXmlUserInfo stored;
    // LoadFile returns 0 on success. Reading into a fresh record makes sure the values come from
    // the file and not from the card.
    ASSERT_EQ(stored.LoadFile((UserFolder(QStringLiteral("bob")) + QStringLiteral("/userinfo.xml")).toUtf8().constData()), 0);
    EXPECT_EQ(stored.UserPower, 0x84);
    EXPECT_EQ(stored.UserType, kUserNormal);
    char plain[kPasswordBufferSize] = {};
    // The password is stored encrypted, so it is decoded and compared as plain text.
    ASSERT_TRUE(DecryptPassword(stored.UserPassword, plain, sizeof plain));
    EXPECT_STREQ(plain, "pw1");
    QFile devices(UserFolder(QStringLiteral("bob")) + QStringLiteral("/data.xml"));
    ASSERT_TRUE(devices.open(QIODevice::ReadOnly));
    const QByteArray text = devices.readAll();
    EXPECT_TRUE(text.contains("ID=\"1\""));
    EXPECT_TRUE(text.contains("ID=\"4\""));
    QFile list(loaded->Tree().Path(QStringLiteral("User/admin/userlist.xml")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("bob"));
    EXPECT_EQ(Names(page), QStringList{QStringLiteral("bob")});
    // A finished add leaves no card selected, so a following edit or delete first needs a
    // selection.
    EXPECT_EQ(page.CurrentCard(), nullptr);
    // The log text is the untranslated key with the user name joined directly to it, hence no
    // space before bob.
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("User.Add userbob")});
    EXPECT_FALSE(page.Form()->m_deviceTree->isEnabled());
}

TEST_F(PersonnelPageTest, AddRefusalsInOrder)
{
    MakeUser("bob");
    CPersonnelManagePage page;
    struct Row {
        const char* name;
        const char* password;
        const char* confirm;
        const char* key;
    };
    // Rows follow the order of the checks. The first has both an empty name and differing
    // passwords and must report the passwords; the second has equal passwords and so gets as far
    // as the name. The last two show that taken names are compared without regard to case, the
    // administrator's included.
    const Row rows[] = {
        {"", "a", "b", users::kPasswordWrongKey},
        {"", "", "", users::kNameMissingKey},
        {"BOB", "", "", users::kUserExistsKey},
        {"ADMIN", "", "", users::kUserExistsKey},
    };
    for (const Row& row : rows) {
        // Emptied for each row, so that exactly one prompt per attempt can be asserted.
        prompts.clear();
        page.Form()->m_btnAdd->click();
        Fill(page, row.name, row.password, row.confirm);
        page.Form()->m_btnOk->click();
        ASSERT_EQ(prompts.size(), 1u) << row.name;
        EXPECT_EQ(prompts[0], QLatin1String(row.key)) << row.name;
        // Still editing, fields kept.
        EXPECT_FALSE(page.Form()->m_btnAdd->isVisibleTo(&page));
        EXPECT_EQ(page.Form()->m_editUserName->text(), QLatin1String(row.name));
        // A refusal leaves the page in editing mode, so it has to be cancelled before the next row
        // can start with Add again.
        page.Form()->m_btnCancel->click();
    }
    EXPECT_EQ(Names(page), QStringList{QStringLiteral("bob")});
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(PersonnelPageTest, ModifyKeepsHiddenRightsAndAnUntouchedPassword)
{
    char stored[kPasswordBufferSize] = {};
    ASSERT_TRUE(EncryptPassword("secret", stored, sizeof stored));
    // The power is 0x31. Bits 0x10 and 0x20 are not touched through the form in this test and have
    // to survive the save.
    MakeUser("carol", kUserNormal, 0x30 | 0x01, stored);
    CPersonnelManagePage page;
    CUserInfoWidget* card = CardOf(page, "carol");
    ASSERT_NE(card, nullptr);

    // With no card selected, Edit just asks for a selection and does not enter editing.
    page.Form()->m_btnEdit->click();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QLatin1String(users::kSelectUserKey));

    page.slot_activeWidger(card);
    page.Form()->m_btnEdit->click();
    EXPECT_EQ(page.OperType(), 3);
    // The stored password is not shown. Leaving both password fields empty means that it is kept.
    EXPECT_TRUE(page.Form()->m_edPassword->text().isEmpty());
    EXPECT_FALSE(page.Form()->m_editUserName->isEnabled());
    EXPECT_TRUE(page.Form()->m_btnMonitor->isChecked());
    page.Form()->m_btnBackUp->setChecked(true);
    page.Form()->m_editPhone->setText(QStringLiteral("123-4"));
    page.Form()->m_btnOk->click();
    // Still the one prompt from the first Edit click, so the save went through without a question
    // or refusal.
    EXPECT_EQ(prompts.size(), 1u);

    CXmlUserInfo saved;
    ASSERT_EQ(saved.LoadFile((UserFolder(QStringLiteral("carol")) + QStringLiteral("/userinfo.xml")).toUtf8().constData()), 0);
    // 0x31 with the newly checked backup bit 0x08 gives 0x39.
    EXPECT_EQ(saved.UserPower, 0x30 | 0x08 | 0x01);
    // Compares the encrypted text itself: an untouched password is carried over as it was, not
    // decoded and encoded again.
    EXPECT_STREQ(saved.UserPassword, stored);
    EXPECT_STREQ(saved.UserPhone, "123-4");
    // The card on the page must follow the file, since later edits start from the card.
    EXPECT_STREQ(card->m_userInfo.UserPhone, "123-4");
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("User.Edit usercarol")});

    // A new password replaces it; an overlong one is refused.
    page.Form()->m_btnEdit->click();
    // The limit counts UTF-8 bytes, not characters: 32 characters of three bytes are 96 bytes, one
    // more than the 95 allowed.
    const QString tooLong(32, QChar(0x4E2D));
    page.Form()->m_edPassword->setText(tooLong);
    page.Form()->m_edPasswordCheck->setText(tooLong);
    page.Form()->m_btnOk->click();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], QLatin1String(kPasswordTooLongKey));
    // The refusal kept the page in editing mode, so new texts and a second OK are enough, without
    // another click on Edit.
    Fill(page, "carol", "fresh", "fresh");
    page.Form()->m_btnOk->click();
    ASSERT_EQ(saved.LoadFile((UserFolder(QStringLiteral("carol")) + QStringLiteral("/userinfo.xml")).toUtf8().constData()), 0);
    char plain[kPasswordBufferSize] = {};
    ASSERT_TRUE(DecryptPassword(saved.UserPassword, plain, sizeof plain));
    EXPECT_STREQ(plain, "fresh");
}

TEST_F(PersonnelPageTest, GroupCheckEmitsOncePerChangedDevice)
{
    CPersonnelManagePage page;
    QSignalSpy spy(&page, &CPersonnelManagePage::sig_SingleDevice);
    page.Form()->m_btnAdd->click();
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    ClickCheck(page, model->FindDeviceItem(4, 0));
    ASSERT_EQ(spy.count(), 1);
    // Group 6 holds devices 4 and 12, and 4 is already checked. Checking the group therefore
    // changes 12 alone and adds one signal, not two.
    QStandardItem* south = model->FindGroupItem(model->RootItem(), 6);
    ClickCheck(page, south);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toLongLong(), 12);
    // The flag is false for a device being added and true for one being taken away, the same
    // meaning it has in the card's slot_SingleDevice.
    EXPECT_FALSE(spy[1][1].toBool());
    EXPECT_EQ(page.EditCard()->Devices().keys(), (QList<long>{4, 12}));
    // A click that did not change the box emits nothing.
    page.slot_OnClickTree(south->index());
    EXPECT_EQ(spy.count(), 2);
    ClickCheck(page, south);
    // Unchecking the group changes both devices, so the count goes from 2 to 4.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(page.EditCard()->Devices().isEmpty());
}

TEST_F(PersonnelPageTest, DeleteRemovesTheFolderEntryAndLogs)
{
    MakeUser("bob");
    const QString folder = UserFolder(QStringLiteral("bob"));
    // A hidden file and nested folders make sure the whole folder goes, including entries a plain
    // directory listing would leave out.
    QFile hidden(folder + QStringLiteral("/.cache"));
    hidden.open(QIODevice::WriteOnly);
    hidden.close();
    QDir().mkpath(folder + QStringLiteral("/maps/inner"));
    CPersonnelManagePage page;
    page.Form()->m_btnDelete->click();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QLatin1String(users::kSelectUserKey));

    page.slot_activeWidger(CardOf(page, "bob"));
    // The prompt answerer reads this value when a prompt appears, so it can change between clicks:
    // 0 declines the question and 1 confirms it.
    answer = 0;
    page.Form()->m_btnDelete->click();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], QLatin1String(users::kDeleteQuestionKey) + QStringLiteral("bob"));
    EXPECT_TRUE(QFileInfo::exists(folder));

    answer = 1;
    // Declining kept the card selected, so the same card can be deleted now without choosing it
    // again.
    page.Form()->m_btnDelete->click();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(InList("bob"));
    EXPECT_TRUE(page.Cards().isEmpty());
    EXPECT_EQ(page.CurrentCard(), nullptr);
    QFile list(loaded->Tree().Path(QStringLiteral("User/admin/userlist.xml")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_FALSE(list.readAll().contains("bob"));
    EXPECT_EQ(LogLines(), std::vector<QString>{QStringLiteral("User.Del userbob")});
}

TEST_F(PersonnelPageTest, DeletesThatCouldReachOutsideAreRefused)
{
    MakeUser("boss", kUserSystemManager);
    MakeUser("dave");
    MakeUser("erin");
    // Stands beside the User folder and serves as the target of the link made below.
    QDir().mkpath(loaded->Tree().Path(QStringLiteral("elsewhere")));
    CPersonnelManagePage page;

    page.slot_activeWidger(CardOf(page, "boss"));
    page.Form()->m_btnDelete->click();
    EXPECT_EQ(prompts.back(), QLatin1String(users::kManagerUndeletableKey));
    EXPECT_TRUE(QFileInfo::exists(UserFolder(QStringLiteral("boss"))));

    // A card whose name differs from its list entry.
    CUserInfoWidget* dave = CardOf(page, "dave");
    // Only the card is renamed, while its list entry still says dave. Trusting the card's name
    // would delete the administrator's folder.
    std::strcpy(dave->m_userInfo.UserName, "admin");
    page.slot_activeWidger(dave);
    page.Form()->m_btnDelete->click();
    EXPECT_EQ(prompts.back(), QLatin1String(users::kDeleteRefusedKey));
    EXPECT_TRUE(QFileInfo::exists(UserFolder(QStringLiteral("admin")) + QStringLiteral("/data.xml")));
    EXPECT_TRUE(InList("dave"));

    // A user folder that is a link to somewhere else.
    const QString erin = UserFolder(QStringLiteral("erin"));
    // The real folder has to go first, because a link can't be created where something already
    // exists. The card was made with the page and so is still there to select.
    QDir(erin).removeRecursively();
    QFile::link(loaded->Tree().Path(QStringLiteral("elsewhere")), erin);
    page.slot_activeWidger(CardOf(page, "erin"));
    page.Form()->m_btnDelete->click();
    EXPECT_EQ(prompts.back(), QLatin1String(users::kDeleteRefusedKey));
    EXPECT_TRUE(QFileInfo::exists(loaded->Tree().Path(QStringLiteral("elsewhere"))));
    EXPECT_TRUE(InList("erin"));
    // None of the three refused deletes may leave a log line that claims a user was removed.
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
