/*
 * Drives the login dialog through its form, its exec call and hand-made key and mouse events. Each
 * test first writes the login settings and only then builds the dialog, because the constructor
 * already fills the form from them. The password in those settings is compared with the one in the
 * user's own file, so a test picks success or failure by the password it writes. Prompts are
 * answered by the fixture and collected, which lets exec run without a user. The program folder is
 * set on the process-wide data centre, so every test starts by pointing it at its own temporary
 * tree.
 */
#include "app/mainwnd/login/LoginDialog.h"

#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/login/LoginConstants.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/mainwnd/login/LoginTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

using logintest::StoredForm;

class LoginDialogTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    std::vector<QString> prompts;

    void SetUp() override
    {
        // This is the password that logins are checked against. Writing the file also creates the
        // User folder, without which the OK button would stay disabled.
        tree.Write(QStringLiteral("User/admin/userinfo.xml"), logintest::UserInfo("admin", "secret"));
        CDataCenter::GetInstance()->SetProgramFolder(tree.ProgramFolder());
        // Each prompt is answered with 1 at once and its text kept. The lambda refers to the
        // fixture, so TearDown has to take it out again.
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return 1;
        });
    }
    void TearDown() override { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }

    // Runs exec; `shown` tells whether the dialog was on screen once the event loop ran.
    static int ExecNoting(LoginDialog& dialog, bool* shown)
    {
        // A zero timer needs a running event loop. If exec logs in and returns before starting
        // one, the lambda does not run and *shown keeps the caller's false. If the dialog does
        // open, reject() ends it and exec returns 0, so 1 stands for a login without the dialog.
        // With the dialog as context, a timer that has not fired is dropped when the dialog is
        // destroyed.
        QTimer::singleShot(0, &dialog, [&dialog, shown] {
            *shown = dialog.isVisible();
            dialog.reject();
        });
        return dialog.exec();
    }

    // Call it before building the dialog. RemeberPW is always on, so the password given here
    // reaches the form; a password other than "secret" decodes well but fails the check.
    void WriteLogin(const char* password, bool autoLogin)
    {
        tree.Write(QStringLiteral("User/Config.ini"), "[Basic]\nTitle=Watch\n[Login]\nUser=admin\nRemeberPW=true\n"
                                                      "AutoLogin=" + QByteArray(autoLogin ? "true" : "false") +
                                                      "\nPW=" + StoredForm(password) + "\n");
    }
};

TEST_F(LoginDialogTest, FormStartsFromTheStoredLogin)
{
    WriteLogin("secret", false);
    LoginDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("LoginDialog"));
    EXPECT_EQ(dialog.size(), QSize(428, 308));
    EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Watch"));
    EXPECT_EQ(dialog.form().m_usrCombo->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(dialog.form().m_PswEdit->text(), QStringLiteral("secret"));
    EXPECT_TRUE(dialog.form().m_SaveBtn->isChecked());
    EXPECT_FALSE(dialog.form().m_Autobtn->isChecked());
    EXPECT_TRUE(dialog.form().m_lbPort->isHidden());
    EXPECT_TRUE(dialog.form().m_OKBtn->isEnabled());
    EXPECT_EQ(dialog.form().m_lbUserName->text(), QStringLiteral("Login.Username:"));
}

TEST_F(LoginDialogTest, MissingUserRootKeepsOkDisabled)
{
    // A second tree without a User folder replaces the fixture's one for this test.
    coretest::TempTree bare;
    CDataCenter::GetInstance()->SetProgramFolder(bare.ProgramFolder());
    LoginDialog dialog;
    EXPECT_FALSE(dialog.form().m_OKBtn->isEnabled());
    // The constructor creates the folder it missed, yet OK stays disabled in this dialog: finding
    // the folder absent is what counts, not that it exists afterwards.
    EXPECT_TRUE(QDir(bare.Path(QStringLiteral("User"))).exists());
}

TEST_F(LoginDialogTest, AutoLoginWithTheRightPasswordIsNeverShown)
{
    WriteLogin("secret", true);
    LoginDialog dialog;
    bool shown = false;
    EXPECT_EQ(ExecNoting(dialog, &shown), 1);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LoginDialogTest, AutoLoginWithAStalePasswordPromptsThenShowsTheDialog)
{
    // "old" is a well-formed stored password that differs from the "secret" in the user's file, so
    // the automatic attempt fails on the comparison. It prompts once and then falls back to the
    // visible dialog, which the helper rejects, hence 0.
    WriteLogin("old", true);
    LoginDialog dialog;
    bool shown = false;
    EXPECT_EQ(ExecNoting(dialog, &shown), 0);
    EXPECT_TRUE(shown);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], QLatin1String(login::kTipWrongPassword));
}

TEST_F(LoginDialogTest, WhatTheUserDataCouldNotLoadIsShownOnceAndTheLoginGoesOn)
{
    WriteLogin("secret", true);
    // A folder where the log database should be cannot be opened.
    ASSERT_TRUE(QDir().mkpath(tree.Path(QStringLiteral("User/ProcessInfo.db"))));
    LoginDialog dialog;
    bool shown = false;
    EXPECT_EQ(ExecNoting(dialog, &shown), 1);
    EXPECT_FALSE(shown);
    // The failed database is reported by one prompt, but the login is still accepted and the
    // dialog stays unseen.
    EXPECT_EQ(prompts, std::vector<QString>{QLatin1String(dc::kDatabaseErrorKey)});
}

TEST_F(LoginDialogTest, ClickCouplesTheTwoBoxes)
{
    WriteLogin("secret", true);
    LoginDialog dialog;
    // Both boxes start checked from the stored login. Unchecking the first must clear the second
    // as well; checking the second afterwards must bring the first back. exec is not called, so
    // the stored automatic login does not get in the way.
    dialog.form().m_SaveBtn->click();
    EXPECT_FALSE(dialog.form().m_SaveBtn->isChecked());
    EXPECT_FALSE(dialog.form().m_Autobtn->isChecked());
    dialog.form().m_Autobtn->click();
    EXPECT_TRUE(dialog.form().m_SaveBtn->isChecked());
}

TEST_F(LoginDialogTest, ReturnActsOnTheFocusedButtonAndEscapeDoesNotClose)
{
    WriteLogin("secret", false);
    LoginDialog dialog;
    dialog.show();
    // Widgets take keyboard focus only in the active window, so the dialog is activated before
    // setFocus; the assertion below stops the test if the focus did not arrive.
    QApplication::setActiveWindow(&dialog);
    dialog.form().m_CancelBtn->setFocus();
    ASSERT_TRUE(dialog.form().m_CancelBtn->hasFocus());
    // The events are sent to the dialog itself, so its own key handling decides and not that of
    // the focused button.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);

    // The same dialog is shown again after its rejection. With OK focused, the same key event now
    // runs the login, which succeeds because the stored name and password are right.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.form().m_OKBtn->setFocus();
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(LoginDialogTest, OnlyTheTopBandDragsTheWindow)
{
    WriteLogin("secret", false);
    struct Row {
        const char* name;
        int pressY;
        QPoint moved;
    };
    // The two presses sit on either side of the edge: y = 29 is the last row that drags and y = 30
    // the first that does not.
    const Row rows[] = {{"title band", 29, {40, 25}}, {"below the band", 30, {0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoginDialog dialog;
        dialog.move(100, 100);
        const QPointF local(50, row.pressY);
        // The window stands at (100, 100), so local (50, 29) is global (150, 129).
        const QPointF global(150, 100 + row.pressY);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &press);
        // Only the global position moves, by (40, 25); a drag takes the window to (140, 125),
        // otherwise it stays at (100, 100). A move event names no button of its own and reports
        // the held one in the button state.
        QMouseEvent move(QEvent::MouseMove, local, global + QPointF(40, 25), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &move);
        EXPECT_EQ(dialog.pos(), QPoint(100, 100) + row.moved);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &release);
    }
}

}  // namespace
