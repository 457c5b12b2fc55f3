/*
 * Checks the seeding of a program tree: device lines are joined with a simulator configuration, an
 * account is made, devices are added to it, and the account becomes the user the login dialog
 * offers. The steps build on each other, since devices need an existing account and the last user
 * needs the User folder; each step reports ok or an error. Most results are read back through the
 * program's own login, device and settings code, and stored files are also searched for plain
 * passwords.
 */
#include "app/seed/RunTreeSeed.h"

#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/login/LoginProcedure.h"
#include "tests/app/mainwnd/login/LoginTestUtil.h"
#include "tests/app/core/CoreTestUtil.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

namespace {

// Gate and Yard belong to families that have an adapter; Odd does not and serves as an error case.
// The configuration holds no ports, so these can only come from the device lines.
const char kConfig[] = R"(<?xml version="1.0"?>
<DevSim>
  <Device name="Gate" family="GT" ip="127.0.1.1" user="admin" password="pw1"><Channels count="1"/></Device>
  <Device name="Yard" family="KLW" ip="127.0.1.2" user="op" password="pw2"><Channels count="4"/></Device>
  <Device name="Odd" family="XYZ" ip="127.0.1.3" user="u" password="p"><Channels count="1"/></Device>
</DevSim>
)";

// A file that cannot be opened reads as empty, so a check that a password is absent would pass on
// a missing file too. The tests that search for one therefore also load the data back.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RunTreeSeedTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    // Declared after tree because members are initialised in order of declaration and this one
    // writes into the tree. It holds the path of the written file.
    QString config = tree.Write(QStringLiteral("devsim.xml"), kConfig);

    // A login attempt of the program against the seeded account.
    int Login(const QString& user, const QString& password)
    {
        // A new data centre for each attempt keeps one login from helping the next. Folder and
        // name are set first, as LoadUserData is given nothing but the password.
        CDataCenter center;
        center.SetProgramFolder(tree.ProgramFolder());
        center.SetCurrentUserName(user.toLower());
        center.SetUserFolder(tree.Path(QStringLiteral("User/") + user));
        return center.LoadUserData(password);
    }
};

// These numbers must agree with the SDK list, where the staged list test expects GT at 9 and YOKO
// at 7. Case matters: gt gives -1, the answer for an unknown family.
TEST(RunTreeSeed, FamiliesNameTheirAdapters)
{
    EXPECT_EQ(seed::ProtocolOfFamily(QStringLiteral("GT")), 9);
    EXPECT_EQ(seed::ProtocolOfFamily(QStringLiteral("KLW")), 10);
    EXPECT_EQ(seed::ProtocolOfFamily(QStringLiteral("SK")), 11);
    EXPECT_EQ(seed::ProtocolOfFamily(QStringLiteral("YOKO")), 7);
    EXPECT_EQ(seed::ProtocolOfFamily(QStringLiteral("gt")), -1);
}

TEST_F(RunTreeSeedTest, DeviceLinesJoinTheConfiguration)
{
    QList<seed::SeedDevice> devices;
    // The name joins the two sources: the port comes from the line, the user, password and channel
    // count from the configuration, and the protocol from the family. The control and ready lines
    // are passed over, so four lines give two devices.
    const seed::SeedResult read = seed::ReadDevsimDevices(
        config, QStringLiteral("device Gate 127.0.1.1 40001\ncontrol 127.0.0.1 17600\ndevice Yard 127.0.1.2 40002\nready\n"),
        &devices);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].name, QStringLiteral("Gate"));
    EXPECT_EQ(devices[0].protocolId, 9);
    EXPECT_EQ(devices[0].address, QStringLiteral("127.0.1.1"));
    EXPECT_EQ(devices[0].port, 40001);
    EXPECT_EQ(devices[0].password, QStringLiteral("pw1"));
    EXPECT_EQ(devices[1].user, QStringLiteral("op"));
    EXPECT_EQ(devices[1].channels, 4);
}

TEST_F(RunTreeSeedTest, BadDeviceLinesAreErrors)
{
    const char* rows[] = {
        "device Nobody 127.0.1.9 40001",  // not configured
        "device Gate 127.0.1.1",          // no port
        "device Gate 127.0.1.1 port",     // port not a number
        "device Odd 127.0.1.3 40003",     // no adapter for the family
    };
    for (const char* row : rows) {
        // Each row is read alone into a new list, so a refusal can only come from that one line.
        QList<seed::SeedDevice> devices;
        EXPECT_FALSE(seed::ReadDevsimDevices(config, QLatin1String(row), &devices).ok) << row;
    }
    QList<seed::SeedDevice> devices;
    // The text is empty here, so the missing configuration is the only thing that can fail.
    EXPECT_FALSE(seed::ReadDevsimDevices(tree.Path(QStringLiteral("missing.xml")), QString(), &devices).ok);
}

TEST_F(RunTreeSeedTest, AccountLogsInWithItsPasswordOnly)
{
    const seed::SeedResult made = seed::SeedAccount(tree.Root(), QStringLiteral("admin"), QStringLiteral("s3cret"));
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_FALSE(ReadAll(tree.Path(QStringLiteral("User/admin/userinfo.xml"))).contains("s3cret"));
    // The wrong password goes first, which also shows that a failed attempt leaves the account
    // usable.
    EXPECT_EQ(Login(QStringLiteral("admin"), QStringLiteral("wrong")), dc::kLoginWrongPassword);
    EXPECT_EQ(Login(QStringLiteral("admin"), QStringLiteral("s3cret")), dc::kLoginOk);
}

TEST_F(RunTreeSeedTest, RefusedAccountsWriteNothing)
{
    ASSERT_TRUE(seed::SeedAccount(tree.Root(), QStringLiteral("admin"), QStringLiteral("first")).ok);
    const QByteArray before = ReadAll(tree.Path(QStringLiteral("User/admin/userinfo.xml")));
    struct Row {
        const char* user;
        const char* password;
    };
    // One byte over the limit. The next test shows that a password of exactly kMaxPasswordBytes is
    // accepted, so the two together fix the boundary.
    const std::string tooLong(kMaxPasswordBytes + 1, 'a');
    // In order: an account that exists, a name with a space, a name that climbs out of the User
    // folder, an empty name, an empty password and one that is too long.
    const Row rows[] = {{"admin", "second"}, {"a b", "pw"}, {"../x", "pw"}, {"", "pw"}, {"guard", ""},
                        {"long", tooLong.c_str()}};
    for (const Row& row : rows)
        EXPECT_FALSE(seed::SeedAccount(tree.Root(), QLatin1String(row.user), QLatin1String(row.password)).ok) << row.user;
    // The repeated admin must not touch the stored account, so the file is compared byte for byte
    // with its state before the refusals.
    EXPECT_EQ(ReadAll(tree.Path(QStringLiteral("User/admin/userinfo.xml"))), before);
    // From the User folder the name ../x would lead to x directly below the root.
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("User/guard"))));
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("User/long"))));
}

TEST_F(RunTreeSeedTest, TheLongestPasswordItTakesLogsIn)
{
    // The limit counts bytes while QString counts characters; the letter a takes one byte, so both
    // counts are the same here.
    const QString longest(static_cast<int>(kMaxPasswordBytes), QLatin1Char('a'));
    ASSERT_TRUE(seed::SeedAccount(tree.Root(), QStringLiteral("admin"), longest).ok);
    EXPECT_EQ(Login(QStringLiteral("admin"), longest), dc::kLoginOk);
}

TEST_F(RunTreeSeedTest, DevicesLandInTheAccountsDeviceList)
{
    ASSERT_TRUE(seed::SeedAccount(tree.Root(), QStringLiteral("admin"), QStringLiteral("s3cret")).ok);
    QList<seed::SeedDevice> devices;
    // The last line has no line break at its end and must still be read as a device.
    ASSERT_TRUE(seed::ReadDevsimDevices(config, QStringLiteral("device Gate 127.0.1.1 40001\ndevice Yard 127.0.1.2 40002"),
                                        &devices)
                    .ok);
    const seed::SeedResult added = seed::SeedDevices(tree.Root(), QStringLiteral("admin"), devices);
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    EXPECT_FALSE(ReadAll(tree.Path(QStringLiteral("User/admin/data.xml"))).contains("pw1"));

    CDataCenter center;
    center.SetProgramFolder(tree.ProgramFolder());
    center.SetCurrentUserName(QStringLiteral("admin"));
    center.SetUserFolder(tree.Path(QStringLiteral("User/admin")));
    center.LoadGroups();
    center.LoadDevices();
    QStringList seen;
    // The position of this walk is kept in the data centre, as neither call takes a cursor. The
    // fields are copied into text before Release, and the pointer is not used after it.
    for (DEVICE_INFO* device = center.FirstDevice(); device != nullptr; device = center.NextDevice()) {
        seen << QStringLiteral("%1 %2:%3 %4 %5").arg(QString::fromUtf8(device->DevName), QString::fromUtf8(device->Adress))
                    .arg(device->Port)
                    .arg(device->DevFac)
                    .arg(QString::fromUtf8(device->PassWord));
        device->Release();
    }
    // The passwords come back as pw1 and pw2 although the file does not contain pw1 in plain form,
    // so the stored form must be reversible.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Gate 127.0.1.1:40001 9 pw1"), QStringLiteral("Yard 127.0.1.2:40002 10 pw2")}));

    // A second seeding of the same devices is refused: they are listed already.
    EXPECT_FALSE(seed::SeedDevices(tree.Root(), QStringLiteral("admin"), devices).ok);
    EXPECT_FALSE(seed::SeedDevices(tree.Root(), QStringLiteral("nobody"), devices).ok);
}

TEST_F(RunTreeSeedTest, TheAccountIsTheUserTheLoginDialogOffers)
{
    // The installation's own Config.ini, and one where another user left a remembered password
    // and automatic login: that password must not be offered with the new name.
    const QByteArray shipped = "[Basic]\nTitle=Tavren3\nLanguage=English\n\n[Login]\nUser=\nRemeberPW=false\nAutoLogin=false\n";
    const QByteArray remembered = "[Basic]\nTitle=Tavren3\nLanguage=English\n\n[Login]\nUser=guard\nRemeberPW=true\nAutoLogin=true\nPW=" +
                                  logintest::StoredForm("watch1") + "\n";
    for (const QByteArray& before : {shipped, remembered}) {
        // A new tree for each starting file, so that the second round does not find the account
        // and settings of the first.
        coretest::TempTree fresh;
        fresh.Write(QStringLiteral("User/Config.ini"), before);
        ASSERT_TRUE(seed::SeedAccount(fresh.Root(), QStringLiteral("admin"), QStringLiteral("s3cret")).ok);
        const seed::SeedResult written = seed::SeedLastUser(fresh.Root(), QStringLiteral("admin"));
        ASSERT_TRUE(written.ok) << written.error.toStdString();

        // The path is asked from the program's settings code, which proves that the seeding wrote
        // to the file the login dialog reads.
        const QString config = settings::GlobalConfigPath(fresh.ProgramFolder());
        const login::StoredLogin offered = login::ReadStoredLogin(config);
        EXPECT_EQ(offered.user, QStringLiteral("admin"));
        EXPECT_EQ(offered.title, QStringLiteral("Tavren3"));
        // With the remembered file both flags started as true, so false here means that the
        // seeding reset them.
        EXPECT_FALSE(offered.remember);
        EXPECT_FALSE(offered.autoLogin);
        EXPECT_TRUE(offered.password.isEmpty());
        // Title and language were in the file before and must survive, so the seeding may change
        // the login values only.
        EXPECT_EQ(QSettings(config, QSettings::IniFormat).value(QStringLiteral("Basic/Language")).toString(),
                  QStringLiteral("English"));
    }
}

TEST(RunTreeSeed, NoLastUserWithoutTheUserFolder)
{
    // No account has been seeded, so the User folder is not there. The step must fail rather than
    // create the folder and a settings file in it.
    coretest::TempTree bare;
    EXPECT_FALSE(seed::SeedLastUser(bare.Root(), QStringLiteral("admin")).ok);
    EXPECT_FALSE(QFile::exists(bare.Path(QStringLiteral("User/Config.ini"))));
}

}  // namespace
