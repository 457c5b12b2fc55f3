/*
 * Runs the data center's login against a small user tree written to disk, then reads back what the
 * center holds: devices, groups, video channels, user list, monitor scheme, settings and log
 * database. Every test gets its own tree and its own center, so the only state carried over is
 * that of earlier logins within the same test. The tests of failed logins and of a second user
 * depend on exactly that. A login has a fixed order: program folder first, then user name and user
 * folder, then LoadUserData, which returns a dc::kLogin code. The log database is looked at both
 * through the center and through its named Qt connection.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/util/PasswordCodec.h"
#include "app/store/LogDatabase.h"
#include "app/store/MonitorScheme.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include "../CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The log database and the saver thread's timers want an application object.
class LoginTestApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QCoreApplication takes argc by reference and goes on using argc and argv for as long as
        // it lives, so all three are static and outlast this method.
        static int argc = 1;
        static char name[] = "core_login_test";
        static char* argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    // The test framework tears environments down after the last test, so the application outlives
    // each center a test creates.
    void TearDown() override { delete m_app; }

private:
    // Created in SetUp and not in the constructor, because the environment object itself is built
    // during static initialization, before main runs. TearDown deletes it.
    QCoreApplication* m_app = nullptr;
};

::testing::Environment* const kLoginTestApp = ::testing::AddGlobalTestEnvironment(new LoginTestApp);

// The administrator's list: devices 1 and 3 in group 5, device 2 in group 6, video group 20
// with channels of devices 1 and 2.
const char* kAdminList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0">
    <Org ID="5" OrgID="0" OrgName="North" OrgType="0" />
    <Org ID="6" OrgID="0" OrgName="South" OrgType="0" />
    <Org ID="20" OrgID="0" OrgName="Watch" OrgType="1" />
  </Org>
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="10.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="5" />
  <Device ID="2" bIp="0" MAC="" DevName="Yard" Adress="10.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="6" />
  <Device ID="3" bIp="0" MAC="" DevName="Hall" Adress="10.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="5" />
</DeviceInfo>
<VideoChannelInfo>
  <Video ID="1" ChannelNo="0" OrgID="20" />
  <Video ID="2" ChannelNo="1" OrgID="20" />
</VideoChannelInfo>
)";

// The clerk may use device 2 only.
const char* kClerkList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="2" />
</DeviceInfo>
)";

// Builds the text of a userinfo.xml with the password in encrypted form, as the login compares it.
// The first arg call fills %1 and %2 in one pass. The next two fill the lowest marker left, so
// type lands in %3 and power in %4: type 0 and power 0x02 give UserType="0" UserPower="2".
QByteArray UserInfo(const char* name, const char* password, int type, int power)
{
    char stored[kPasswordBufferSize] = {};
    // An ASSERT needs a function returning void, so a failed encryption is recorded here and the
    // text is still built.
    EXPECT_TRUE(EncryptPassword(password, stored, sizeof stored));
    return QStringLiteral("<?xml version=\"1.0\" ?>\n<Userinfo UserName=\"%1\" PicturePath=\"\" UserPhone=\"\" "
                          "UserPassword=\"%2\" UserID=\"1\" UserType=\"%3\" UserPower=\"%4\" />\n")
        .arg(QLatin1String(name), QLatin1String(stored))
        .arg(type)
        .arg(power)
        .toUtf8();
}

// Holds one user tree and one center for each test, with helpers that log in and list what is
// loaded.
class LoginTest : public ::testing::Test {
protected:
    // Declared before the center: members are destroyed in reverse order, so the center goes
    // before the tree that holds its files.
    coretest::TempTree tree;
    CDataCenter center;

    // The administrator gets all five files, the clerk only data.xml and userinfo.xml. After a
    // clerk login, a user list, a scheme or the path /admin/pics could therefore only be left over
    // from the administrator.
    void SetUp() override
    {
        tree.Write(QStringLiteral("User/admin/data.xml"), kAdminList);
        tree.Write(QStringLiteral("User/admin/userinfo.xml"), UserInfo("admin", "adminpw", 1, 0xFF));
        tree.Write(QStringLiteral("User/admin/Config.ini"), "[Storage]\nPicturePath=/admin/pics\n");
        tree.Write(QStringLiteral("User/admin/userlist.xml"),
                   "<Userinfo><GlobalID ID=\"3\" /><User UserID=\"1\" UserName=\"admin\" />"
                   "<User UserID=\"2\" UserName=\"clerk\" /></Userinfo>");
        tree.Write(QStringLiteral("User/admin/MonitorScheme.xml"),
                   "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"Round\" windows=\"1\" />"
                   "</Tasks></MonitorScheme>");
        tree.Write(QStringLiteral("User/clerk/data.xml"), kClerkList);
        // Power 0x02 has bit 1 set and no other, which is why HasRight(1) holds for the clerk and
        // HasRight(2) does not.
        tree.Write(QStringLiteral("User/clerk/userinfo.xml"), UserInfo("clerk", "clerkpw", 0, 0x02));
        center.SetProgramFolder(tree.ProgramFolder());
    }

    // Returns the code of LoadUserData. Only the user name is lowered; the folder keeps the name
    // as it was typed.
    int Login(const QString& typedName, const QString& password)
    {
        // What the login dialog does before it asks for the user's data.
        center.SetCurrentUserName(typedName.toLower());
        // The typed name is appended after the root was made absolute, so parts such as ".." reach
        // LoadUserData unresolved and it has to judge them itself.
        center.SetUserFolder(QDir(tree.Path(QStringLiteral("User"))).absolutePath() + QLatin1Char('/') + typedName);
        return center.LoadUserData(password);
    }

    // Walks the center's own device cursor from the start. A null pointer ends the walk, and each
    // device handed out is released once its ID has been copied.
    std::vector<int> DeviceIds()
    {
        std::vector<int> ids;
        for (DEVICE_INFO* device = center.FirstDevice(); device != nullptr; device = center.NextDevice()) {
            ids.push_back(device->ID);
            device->Release();
        }
        return ids;
    }

    // Here the calls return 0 while they deliver a group and something else at the end. The root
    // group with ID 0 is part of the result.
    std::vector<int> GroupIds()
    {
        std::vector<int> ids;
        ORG_INFO org;
        for (int more = center.FirstGroup(org); more == 0; more = center.NextGroup(org))
            ids.push_back(org.ID);
        return ids;
    }

    // Adds up the channels of all video groups. The sum is right only if each call replaces the
    // list instead of appending to it. For the administrator, group 20 alone gives 2.
    int VideoChannelCount()
    {
        int count = 0;
        int group = 0;
        QList<Video_Channel> channels;
        for (int more = center.FirstVideoGroup(group, channels); more == 0;
             more = center.NextVideoGroup(group, channels))
            count += channels.size();
        return count;
    }

    // Nothing of any user is held.
    void ExpectNothingLoaded()
    {
        EXPECT_TRUE(DeviceIds().empty());
        EXPECT_TRUE(GroupIds().empty());
        EXPECT_EQ(VideoChannelCount(), 0);
        EXPECT_EQ(center.GetLogDatabase(), nullptr);
        // User info, user list and scheme are used without a null check, so the center must return
        // an object for each of them even when nobody is logged in.
        EXPECT_EQ(center.GetUserInfo()->UserName[0], '\0');
        USER_LIST_ITEM entry;
        EXPECT_EQ(center.GetUserList()->FirstUser(entry), -1);
        EXPECT_EQ(center.GetMonitorScheme()->FirstTask(), nullptr);
        // A loaded user has a picture path even without a Config.ini, as the clerk shows, so an
        // empty path means that no settings were loaded or that they were reset.
        EXPECT_TRUE(center.GetConfig().Snapshot().storage.strPicturePath.isEmpty());
    }
};

TEST_F(LoginTest, RightPasswordLoadsTheUser)
{
    // ASSERT, because the checks below say nothing useful once the login has failed.
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    EXPECT_TRUE(center.IsAdmin());
    EXPECT_EQ(DeviceIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(GroupIds(), (std::vector<int>{0, 5, 6, 20}));
    EXPECT_EQ(VideoChannelCount(), 2);
    EXPECT_STREQ(center.GetUserInfo()->UserName, "admin");
    USER_LIST_ITEM entry;
    EXPECT_EQ(center.GetUserList()->FindUserById(2, entry), 0);
    EXPECT_NE(center.GetMonitorScheme()->FirstTask(), nullptr);
    EXPECT_EQ(center.GetConfig().Snapshot().storage.strPicturePath, "/admin/pics");
    ASSERT_NE(center.GetLogDatabase(), nullptr);
    // The table name starts with the user name, so "admin" gives adminalarm.
    EXPECT_TRUE(QSqlDatabase::database(QLatin1String(store::kLogDbConnection)).tables().contains("adminalarm"));
    EXPECT_TRUE(center.TakeLoadNotices().isEmpty());
}

TEST_F(LoginTest, WrongPasswordLoadsNothing)
{
    // Differs from the right password in case only, so the comparison must be case sensitive.
    EXPECT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminPW")), dc::kLoginWrongPassword);
    ExpectNothingLoaded();
    // The password has to be checked before the log database is opened, or a refused login would
    // leave a file behind. This can only be tested before the first successful login of the test.
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("User/ProcessInfo.db"))));
    EXPECT_EQ(Login(QStringLiteral("admin"), QString()), dc::kLoginWrongPassword);
    ExpectNothingLoaded();

    // The next attempt with the right password loads the user in full.
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    EXPECT_EQ(DeviceIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(VideoChannelCount(), 2);

    // A wrong attempt after a successful one leaves none of the earlier user's data.
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("adminpw")), dc::kLoginWrongPassword);
    ExpectNothingLoaded();
}

TEST_F(LoginTest, SecondUserHoldsNoneOfTheFirstUsersData)
{
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    // State is set under keys that the clerk's login does not set again, so it would still be
    // readable later if the login did not clear it.
    center.SetDeviceState(1, 2);
    center.SetManualRecordState(QStringLiteral("1:0"), 1);
    const PTZ_PRESET preset{};
    center.AddPreset(QStringLiteral("1:0"), &preset);

    ASSERT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("clerkpw")), dc::kLoginOk);
    EXPECT_FALSE(center.IsAdmin());
    EXPECT_EQ(DeviceIds(), std::vector<int>{2});
    // The clerk's device carries the administrator's contents.
    DEVICE_INFO* yard = center.FindDevice(2);
    ASSERT_NE(yard, nullptr);
    EXPECT_STREQ(yard->DevName, "Yard");
    // Released after the last use of DevName, since the pointer is only good while the reference
    // is held.
    yard->Release();
    // Group 20 has a channel of device 2, which the clerk may use, yet channels are not taken over
    // along with the device.
    EXPECT_EQ(VideoChannelCount(), 0);
    EXPECT_EQ(center.GetDeviceState(1), 0);
    EXPECT_EQ(center.GetManualRecordState(QStringLiteral("1:0")), 0);
    EXPECT_FALSE(center.HasPresets(QStringLiteral("1:0")));
    EXPECT_STREQ(center.GetUserInfo()->UserName, "clerk");
    USER_LIST_ITEM entry;
    EXPECT_EQ(center.GetUserList()->FirstUser(entry), -1);
    EXPECT_EQ(center.GetMonitorScheme()->FirstTask(), nullptr);
    const CONFIG_INFO config = center.GetConfig().Snapshot();
    // Without a Config.ini the path falls back to a Picture folder below the user's own folder.
    EXPECT_EQ(config.storage.strPicturePath, tree.Path(QStringLiteral("User/clerk/Picture")));
    EXPECT_TRUE(center.HasRight(1));
    EXPECT_FALSE(center.HasRight(2));
    EXPECT_TRUE(QSqlDatabase::database(QLatin1String(store::kLogDbConnection)).tables().contains("clerkalarm"));
}

TEST_F(LoginTest, RefusedUserFolders)
{
    // These three files hold a valid user with the right password, so a refusal must come from the
    // folder check and not from a missing file or a wrong password.
    tree.Write(QStringLiteral("User/x/admin/userinfo.xml"), UserInfo("admin", "adminpw", 1, 0xFF));
    tree.Write(QStringLiteral("outside/userinfo.xml"), UserInfo("admin", "adminpw", 1, 0xFF));
    tree.Write(QStringLiteral("User/..admin/userinfo.xml"), UserInfo("admin", "adminpw", 1, 0xFF));
    // The first name leads back to the real admin folder and is still refused. "..admin" is a
    // plain folder directly below User, so the leading dots alone are enough. An empty name would
    // stand for the User folder itself.
    const std::vector<QString> names = {
        QStringLiteral("../User/admin"), QStringLiteral(".."),  QStringLiteral("../outside"),
        QStringLiteral("x/admin"),       QStringLiteral("x\\admin"), QStringLiteral("..admin"),
        QStringLiteral("."),             QString(),              QStringLiteral("nobody"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Login(name, QStringLiteral("adminpw")), dc::kLoginNoUser);
        ExpectNothingLoaded();
    }
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("User/ProcessInfo.db"))));
    // A folder set outside the user root is refused as well.
    center.SetCurrentUserName(QStringLiteral("admin"));
    // Sets the folder directly instead of through Login, so the path contains no ".." and only its
    // location can be the reason for the refusal.
    center.SetUserFolder(tree.Path(QStringLiteral("outside")));
    EXPECT_EQ(center.LoadUserData(QStringLiteral("adminpw")), dc::kLoginNoUser);
    ExpectNothingLoaded();
}

TEST_F(LoginTest, UnopenableLogDatabaseIsReportedOnceAndLoadingGoesOn)
{
    // A folder where the database file should be cannot be opened.
    QDir().mkpath(tree.Path(QStringLiteral("User/ProcessInfo.db")));
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    // Taking the notices also empties them, so the second call finds none.
    EXPECT_EQ(center.TakeLoadNotices(), QStringList{QLatin1String(dc::kDatabaseErrorKey)});
    EXPECT_TRUE(center.TakeLoadNotices().isEmpty());
    EXPECT_EQ(DeviceIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(center.GetConfig().Snapshot().storage.strPicturePath, "/admin/pics");
}

TEST_F(LoginTest, DeleteUserDropsTheUsersLogTables)
{
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(store::kLogDbConnection));
    // The clerk never logs in during this test, so the tables are made by hand.
    db.exec(QStringLiteral("CREATE TABLE \"clerkalarm\"(id INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE \"clerkoperater\"(id INTEGER)"));
    ASSERT_TRUE(db.tables().contains("clerkalarm"));

    // The user list has no ID 9: the call fails and must not drop a table.
    EXPECT_EQ(center.DeleteUser(9), -1);
    EXPECT_TRUE(db.tables().contains("clerkalarm"));
    // ID 2 is the clerk in userlist.xml. The tables are found by user name, and adminalarm has to
    // survive.
    EXPECT_EQ(center.DeleteUser(2), 0);
    EXPECT_FALSE(db.tables().contains("clerkalarm"));
    EXPECT_FALSE(db.tables().contains("clerkoperater"));
    EXPECT_TRUE(db.tables().contains("adminalarm"));
    USER_LIST_ITEM entry;
    EXPECT_EQ(center.GetUserList()->FindUserById(2, entry), -1);
}

// The log database asks for the user and the retention days from its own threads while the GUI
// thread changes the settings record.
TEST_F(LoginTest, LogSettingsReadWhileTheGuiWritesTheRecord)
{
    // The loop below checks no result. The test passes when both threads finish, and a data race
    // shows as a crash or under a thread checker.
    ASSERT_EQ(Login(QStringLiteral("admin"), QStringLiteral("adminpw")), dc::kLoginOk);
    CLogDatabase* log = center.GetLogDatabase();
    std::atomic<bool> done{false};
    // The worker captures the locals by reference, so it must be joined before the test returns.
    std::thread worker([&] {
        ALARM_NOTICE_ITEM item;
        item.nDevID = 1;
        for (int i = 0; i < 50; ++i) {
            item.tTime = 1700000000 + i;
            log->InsertAlarm(item);
        }
        done = true;
    });
    int round = 0;
    // A do loop, so the settings are written at least once even if the worker is already done.
    do {
        center.GetConfig().Modify([round](CONFIG_INFO& c) {
            // Keeps the days within 1 to 30: round 29 gives 30 and round 30 gives 1 again.
            c.logKeep.nAlarmLogDays = round % 30 + 1;
            c.storage.strPicturePath = QStringLiteral("/pics/%1").arg(round);
        });
        center.SetCurrentUserName(round % 2 ? QStringLiteral("admin") : QStringLiteral("other"));
        ++round;
    } while (!done);
    worker.join();
}

}  // namespace
