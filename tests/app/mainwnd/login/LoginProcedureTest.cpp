/*
 * Checks the login steps without the dialog: reading the stored login, running a login against a
 * data centre, preparing the user root and coupling the two check boxes. A login moves through
 * fixed stages, and the tests stop it at each of them: a name refused outright, a name with no
 * user behind it, a wrong password, and success. What each stage may leave behind is checked in
 * the data centre and in Config.ini, whose raw bytes must be unchanged after a refused name or
 * password. After a success the file is read back with the same reader that supplies the start
 * values.
 */
#include "app/mainwnd/login/LoginProcedure.h"

#include "app/core/DataCenter.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/login/LoginConstants.h"
#include "app/widgets/TipsDlg.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/mainwnd/login/LoginTestUtil.h"
// Loading a user's data may show the prompt box, which needs an application object.
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

using logintest::StoredForm;
using logintest::UserInfo;

// One group and one device in it are enough to tell whether a login loaded the user's data.
const char* kOneDevice = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="10" />
<OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="1" DigitChannel="0" AlarmChannel="0" DevFac="9" DevType="1" OrgID="0" />
</DeviceInfo>
)";

// Both switches are off and there is no PW key, so a login that writes its choices changes the
// bytes and one that writes nothing leaves them equal.
const QByteArray kConfig = "[Basic]\nTitle=Watch\n[Login]\nUser=admin\nRemeberPW=false\nAutoLogin=false\n";

class LoginProcedureTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    // Each test has a data centre of its own instead of the shared instance, so it starts without
    // a user, a folder or devices, and the checks for emptiness mean something.
    CDataCenter center;
    QString configPath;
    std::vector<QString> prompts;

    void SetUp() override
    {
        configPath = tree.Write(QStringLiteral("User/Config.ini"), kConfig);
        tree.Write(QStringLiteral("User/admin/userinfo.xml"), UserInfo("admin", "secret"));
        tree.Write(QStringLiteral("User/admin/data.xml"), kOneDevice);
        center.SetProgramFolder(tree.ProgramFolder());
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            prompts.push_back(prompt.Text());
            return 1;
        });
    }
    void TearDown() override { TipsDlg::SetAnswerer(TipsDlg::Answerer()); }

    // Reads the raw file and not parsed settings, so reordered or rewritten keys would count as a
    // change too.
    QByteArray ConfigBytes() const
    {
        QFile file(configPath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // A device that was found has to be given back with Release; null means that nothing is loaded
    // and there is nothing to release.
    bool AnyDeviceLoaded()
    {
        DEVICE_INFO* device = center.FirstDevice();
        if (device == nullptr)
            return false;
        device->Release();
        return true;
    }
};

TEST_F(LoginProcedureTest, StartValuesComeFromConfigIni)
{
    struct Row {
        const char* name;
        QByteArray login;
        QString user;
        bool remember;
        bool autoLogin;
        QString password;
    };
    // AutoLogin=1 counts as true just as the word does, and RemeberPW=0 as false. With remember
    // off, a PW key in the file is ignored and the password stays empty. A PW that cannot be
    // decoded also gives an empty password but leaves remember on. Missing keys read as empty or
    // false.
    const Row rows[] = {
        {"remembered", "User=Bob\nRemeberPW=true\nAutoLogin=1\nPW=" + StoredForm("abc") + "\n", "Bob", true, true,
         "abc"},
        {"not remembered", "User=Bob\nRemeberPW=false\nPW=" + StoredForm("abc") + "\n", "Bob", false, false, ""},
        {"remember written as 0", "RemeberPW=0\nPW=" + StoredForm("abc") + "\n", "", false, false, ""},
        {"undecodable", "RemeberPW=true\nPW=XYZ\n", "", true, false, ""},
        {"no keys", "", "", false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = tree.Write(QStringLiteral("start/Config.ini"), "[Basic]\nTitle=Watch\n[Login]\n" + row.login);
        const login::StoredLogin stored = login::ReadStoredLogin(path);
        EXPECT_EQ(stored.title, QStringLiteral("Watch"));
        EXPECT_EQ(stored.user, row.user);
        EXPECT_EQ(stored.remember, row.remember);
        EXPECT_EQ(stored.autoLogin, row.autoLogin);
        EXPECT_EQ(stored.password, row.password);
    }
    // A file that does not exist is no error: it gives the same empty values as missing keys.
    const login::StoredLogin missing = login::ReadStoredLogin(tree.Path(QStringLiteral("none/Config.ini")));
    EXPECT_TRUE(missing.user.isEmpty());
    EXPECT_FALSE(missing.remember);
}

TEST_F(LoginProcedureTest, BadNamesAreNotLookedUpAndSetNothing)
{
    // A space, a step to the parent folder, an empty name, a path that begins with a real user,
    // and a letter outside ASCII (the two bytes are its UTF-8 form). The name becomes part of a
    // folder path, so these are refused before the data centre learns a name or folder. One centre
    // serves all five, so anything set by one would also show in the next.
    for (const char* name : {"a b", "../x", "", "admin/..", "\xc3\xa4"}) {
        SCOPED_TRACE(name);
        const login::LoginResult result = login::RunLogin(center, {QString::fromUtf8(name), "secret", false, false});
        EXPECT_FALSE(result.accepted);
        EXPECT_STREQ(result.tipKey, login::kTipNoUser);
        EXPECT_TRUE(center.GetCurrentUserName().isEmpty());
        EXPECT_TRUE(center.GetUserFolder().isEmpty());
    }
    EXPECT_EQ(ConfigBytes(), kConfig);
}

TEST_F(LoginProcedureTest, OtherCaseIsLowerCasedButTheFolderKeepsIt)
{
    const login::LoginResult result = login::RunLogin(center, {"Admin", "secret", false, false});
    EXPECT_FALSE(result.accepted);
    EXPECT_STREQ(result.tipKey, login::kTipNoUser);
    // Unlike the refused names above, this one gets as far as setting the user: the name is kept
    // in lower case, while the folder uses the spelling that was typed. Both stay set although the
    // login fails.
    EXPECT_EQ(center.GetCurrentUserName(), QStringLiteral("admin"));
    EXPECT_TRUE(center.GetUserFolder().endsWith(QStringLiteral("/User/Admin")));
}

TEST_F(LoginProcedureTest, WrongPasswordLoadsNothingAndWritesNothing)
{
    // Repeating the attempt shows that the answer stays the same and that no data is loaded on a
    // later try. The password differs from the right one only in the case of its first letter.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Both choices are on, so a login that wrote them before checking the password would
        // change Config.ini.
        const login::LoginResult result = login::RunLogin(center, {"admin", "Secret", true, true});
        EXPECT_FALSE(result.accepted);
        EXPECT_STREQ(result.tipKey, login::kTipWrongPassword);
        EXPECT_FALSE(AnyDeviceLoaded());
    }
    EXPECT_EQ(ConfigBytes(), kConfig);
}

TEST_F(LoginProcedureTest, RightPasswordLoadsAndWritesTheLoginKeys)
{
    // The last two values are remember and automatic login; both are off in the file beforehand,
    // so finding them on proves the write.
    const login::LoginResult result = login::RunLogin(center, {"admin", "secret", true, true});
    ASSERT_TRUE(result.accepted);
    EXPECT_TRUE(AnyDeviceLoaded());
    const login::StoredLogin stored = login::ReadStoredLogin(configPath);
    EXPECT_EQ(stored.user, QStringLiteral("admin"));
    EXPECT_TRUE(stored.remember);
    EXPECT_TRUE(stored.autoLogin);
    EXPECT_EQ(stored.password, QStringLiteral("secret"));
    // The password can be read back through the decoder, but its plain text must not appear
    // anywhere in the file.
    EXPECT_FALSE(ConfigBytes().contains("secret"));
    // The record read during the load takes the choice, so a later save keeps it.
    EXPECT_TRUE(center.GetConfig().Snapshot().bAutoLogin);
    center.SaveConfig();
    EXPECT_TRUE(login::ReadStoredLogin(configPath).autoLogin);
}

TEST_F(LoginProcedureTest, RememberOffRemovesTheStoredPassword)
{
    // The first login puts the stored password there, and the assertion after it makes sure of
    // that; otherwise its absence after the second login would prove nothing.
    ASSERT_TRUE(login::RunLogin(center, {"admin", "secret", true, false}).accepted);
    ASSERT_TRUE(ConfigBytes().contains("PW=" + StoredForm("secret")));
    ASSERT_TRUE(login::RunLogin(center, {"admin", "secret", false, false}).accepted);
    EXPECT_FALSE(QSettings(configPath, QSettings::IniFormat).contains(QStringLiteral("Login/PW")));
    EXPECT_FALSE(login::ReadStoredLogin(configPath).remember);
}

TEST_F(LoginProcedureTest, MissingUserRootIsMadeAndReported)
{
    coretest::TempTree bare;
    // The first call creates the folder and still returns false, because it was missing on entry.
    // The second finds it and returns true.
    EXPECT_FALSE(login::PrepareUserRoot(bare.ProgramFolder()));
    EXPECT_TRUE(QDir(bare.Path(QStringLiteral("User"))).exists());
    EXPECT_TRUE(login::PrepareUserRoot(bare.ProgramFolder()));
}

TEST(LoginCouplingTest, BoxesFollowEachOtherOnClicks)
{
    // Both boxes start in the state opposite to the click's target, so every change shows.
    struct Row {
        const char* name;
        bool clickRemember; // true: the remember box was clicked; false: the auto-login box
        bool checked;       // the clicked box's new state
        bool remember;      // both boxes afterwards
        bool autoLogin;
    };
    const Row rows[] = {
        {"remember off clears auto", true, false, false, false},
        {"remember on leaves auto", true, true, true, false},
        {"auto on sets remember", false, true, true, true},
        {"auto off leaves remember", false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The clicked box already has its new state, and only the other one is handed to the
        // function to change. In the first row remember has gone off while automatic login starts
        // on, so it must be cleared; in the second automatic login starts off and must stay so.
        bool remember = row.clickRemember ? row.checked : false;
        bool autoLogin = row.clickRemember ? !row.checked : row.checked;
        if (row.clickRemember)
            login::OnRememberClicked(row.checked, &autoLogin);
        else
            login::OnAutoLoginClicked(row.checked, &remember);
        EXPECT_EQ(remember, row.remember);
        EXPECT_EQ(autoLogin, row.autoLogin);
    }
}

}  // namespace
