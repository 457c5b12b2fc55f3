// The lock screen and the password change against the logged-in user's stored password.
#include "app/mainwnd/lock/ChangePW.h"
#include "app/mainwnd/lock/LockDlg.h"
#include "app/mainwnd/lock/PasswordRules.h"

#include "app/core/DataCenter.h"
#include "app/core/util/PasswordCodec.h"
#include "app/store/XmlUserInfo.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/mainwnd/login/LoginTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace {

// Both dialogs under test are built without arguments and work on the shared CDataCenter, so the
// fixture prepares that one object instead of passing anything in. Whatever one test leaves in it
// is still there for the next, which is why SetUp sets the folders and the user record again each
// time.
class LockTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    std::vector<QString> prompts;
    CDataCenter& center = *CDataCenter::GetInstance();

    void SetUp() override
    {
        center.SetProgramFolder(tree.ProgramFolder());
        center.SetUserFolder(tree.Path(QStringLiteral("User/admin")));
        // The file starts with a remembered password so that the password change has a RemeberPW
        // switch to turn off and a PW key to remove.
        tree.Write(QStringLiteral("User/Config.ini"),
                   "[Login]\nUser=admin\nRemeberPW=true\nPW=" + logintest::StoredForm("secret") + "\n");
        CXmlUserInfo* user = center.GetUserInfo();
        std::strcpy(user->UserName, "admin");
        user->UserType = 1;
        // The record outlives a test, so the whole buffer is cleared first; strcpy alone would
        // leave the tail of a longer earlier form behind the terminator.
        std::memset(user->UserPassword, 0, sizeof user->UserPassword);
        std::strcpy(user->UserPassword, logintest::StoredForm("secret").constData());
        // Prompts are answered here, so the test does not wait for a user: the text is kept in
        // order and 1 is returned as the answer. The lambda holds the fixture's address, so it
        // must not stay installed after the test.
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return 1;
        });
    }
    // An empty answerer replaces the one that points into this fixture, before the fixture is
    // destroyed.
    void TearDown() override { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }
};

TEST(PasswordRulesTest, MatchesOnlyTheExactDecodedPassword)
{
    const QByteArray stored = logintest::StoredForm("Secret");
    EXPECT_TRUE(lock::MatchesStoredPassword(stored.constData(), QStringLiteral("Secret")));
    EXPECT_FALSE(lock::MatchesStoredPassword(stored.constData(), QStringLiteral("secret")));
    EXPECT_FALSE(lock::MatchesStoredPassword(stored.constData(), QStringLiteral("Secret ")));
    // The typed text is empty on purpose: a form that cannot be decoded, or a null one, must not
    // count as an empty password and so let empty input match.
    EXPECT_FALSE(lock::MatchesStoredPassword("not a form", QString()));
    EXPECT_FALSE(lock::MatchesStoredPassword(nullptr, QString()));
}

TEST(PasswordRulesTest, ChangeChecksCurrentThenConfirmation)
{
    struct Row {
        const char* current;
        QString next;
        QString confirm;
        lock::ChangeResult result;
    };
    // The first two rows each break one check; the others must succeed. An empty new password is
    // accepted. The last row is the longest that fits with this character: it takes three bytes in
    // UTF-8, so 31 of them make 93, under the limit of 95, while the 32 used further down make 96.
    const Row rows[] = {
        {"wrong", QStringLiteral("new"), QStringLiteral("new"), lock::ChangeResult::WrongPassword},
        {"secret", QStringLiteral("new"), QStringLiteral("neW"), lock::ChangeResult::Mismatch},
        {"secret", QStringLiteral("new"), QStringLiteral("new"), lock::ChangeResult::Changed},
        {"secret", QString(), QString(), lock::ChangeResult::Changed},
        {"secret", QString(31, QChar(0x4e2d)), QString(31, QChar(0x4e2d)), lock::ChangeResult::Changed},
    };
    for (const Row& row : rows) {
        CXmlUserInfo user;
        std::strcpy(user.UserPassword, logintest::StoredForm("secret").constData());
        EXPECT_EQ(lock::ChangePassword(user, QString::fromUtf8(row.current), row.next, row.confirm), row.result)
            << row.current << " " << row.next.toStdString();
        const bool changed = row.result == lock::ChangeResult::Changed;
        // After a refusal the record must still match the old password and not the new one; after
        // a change it is the other way round. Checking both directions catches a record that was
        // written before the checks were finished.
        EXPECT_EQ(lock::MatchesStoredPassword(user.UserPassword, row.next), changed);
        EXPECT_EQ(lock::MatchesStoredPassword(user.UserPassword, QStringLiteral("secret")), !changed);
    }
    CXmlUserInfo user;
    std::strcpy(user.UserPassword, logintest::StoredForm("secret").constData());
    // Stored forms the reader would refuse later (above 95 bytes) would lock the user out.
    for (const QString& tooLong : {QString::fromUcs4(U"\U0001F600").repeated(32), QString(32, QChar(0x4e2d))}) {
        // The current password is right and both new entries agree, so length is the one reason
        // left to refuse. The first text is 32 characters of four UTF-8 bytes, 128 in all; the
        // second is 96.
        EXPECT_EQ(lock::ChangePassword(user, QStringLiteral("secret"), tooLong, tooLong), lock::ChangeResult::TooLong);
        EXPECT_TRUE(lock::MatchesStoredPassword(user.UserPassword, QStringLiteral("secret")));
    }
}

TEST_F(LockTest, LockScreenFormHidesEveryWayOutButThePassword)
{
    LockDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("LockDlg"));
    // isVisibleTo tells whether the button would show if the dialog did, so this works although
    // the dialog is never shown.
    EXPECT_FALSE(dialog.closeButton()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.cancelButton()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.input()->maxLength(), 32);
    EXPECT_EQ(dialog.input()->echoMode(), QLineEdit::Password);
}

TEST_F(LockTest, LockScreenRefusesWrongPasswordEscapeAndCloseAndOpensOnTheRightOne)
{
    LockDlg dialog;
    int result = -1;
    // The timer fires only inside the event loop that exec starts, so these steps run against the
    // open dialog. The last one has to end the dialog, as nothing else here makes exec return.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.input()->setText(QStringLiteral("wrong"));
        dialog.okButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(dialog.input(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // close() returns false when the dialog ignores the close event, which is how the refusal
        // shows.
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(dialog.isVisible());
        dialog.input()->setText(QStringLiteral("secret"));
        QTest::keyClick(dialog.input(), Qt::Key_Return);
    });
    result = dialog.exec();
    EXPECT_EQ(result, 1);
    // One entry for the whole sequence: the wrong password is reported, while Escape and the close
    // attempt are turned down without a prompt.
    EXPECT_EQ(prompts, (std::vector<QString>{QStringLiteral("Tip.The password error!")}));
}

TEST_F(LockTest, ChangePasswordReportsAndStoresTheNewForm)
{
    ChangePW dialog;
    EXPECT_EQ(dialog.originField()->maxLength(), 32);
    EXPECT_EQ(dialog.newField()->maxLength(), 32);
    EXPECT_EQ(dialog.confirmField()->maxLength(), 30);

    dialog.originField()->setText(QStringLiteral("wrong"));
    dialog.okButton()->click();
    dialog.originField()->setText(QStringLiteral("secret"));
    // The length lies between the two limits: the new field takes all 31 characters and the
    // confirmation stops at 30, so the entries differ and the second prompt is the one about the
    // input. The stored password must then still be the old one.
    const QString longPassword(31, QLatin1Char('p'));
    QTest::keyClicks(dialog.newField(), longPassword);
    QTest::keyClicks(dialog.confirmField(), longPassword);  // the field keeps only 30
    dialog.okButton()->click();
    EXPECT_EQ(prompts, (std::vector<QString>{QStringLiteral("Tip.The password error!"),
                                             QStringLiteral("Tip.Please make sure the input password is right!")}));
    EXPECT_TRUE(lock::MatchesStoredPassword(center.GetUserInfo()->UserPassword, QStringLiteral("secret")));

    // The origin field is not filled again, so the refused attempt must have left "secret" in it
    // for this one to pass.
    dialog.newField()->setText(QStringLiteral("fresh"));
    dialog.confirmField()->setText(QStringLiteral("fresh"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(lock::MatchesStoredPassword(center.GetUserInfo()->UserPassword, QStringLiteral("fresh")));

    // SetUp wrote RemeberPW=true and a PW with the old password's form. After the change that form
    // would no longer log in, so the switch is off and the key is gone, not just emptied.
    QSettings global(tree.Path(QStringLiteral("User/Config.ini")), QSettings::IniFormat);
    EXPECT_FALSE(global.value(QStringLiteral("Login/RemeberPW")).toBool());
    EXPECT_FALSE(global.contains(QStringLiteral("Login/PW")));
    // Loading into a fresh record shows that the change reached the user's file and not only the
    // record in memory. LoadFile returns 0 on success.
    CXmlUserInfo saved;
    ASSERT_EQ(saved.LoadFile(tree.Path(QStringLiteral("User/admin/userinfo.xml")).toUtf8().constData()), 0);
    EXPECT_TRUE(lock::MatchesStoredPassword(saved.UserPassword, QStringLiteral("fresh")));
}

}  // namespace
