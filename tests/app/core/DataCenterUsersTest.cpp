/*
 * Checks the per-user and per-device state of the data center: rights, cached device answers, and
 * the files in the user folder and the global User/Config.ini. The cache tests store a record
 * under a device or channel key, read it back, and check what a missing key returns and whether
 * the output is left alone. The store tests share a fixture that sets the program folder, user
 * name and user folder before any load or save, then inspect the written files directly.
 */
#include "app/core/DataCenter.h"

#include "app/core/util/PasswordCodec.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include "DataCenterTestUtil.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A right is a bit number in UserPower: 0x02 grants right 1, 0x20 right 5 and 0x80 right 7. The
// administrator has the tested rights 0, 2 and 7 with an empty mask. The name is matched without
// regard to case but as a whole, so "administrator" is an ordinary user.
TEST(UserRightsTest, AdministratorAndRights)
{
    struct Row {
        const char* user;
        int mask;
        int right;
        bool admin;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"admin", 0x00, 2, true, true},
        {"Admin", 0x00, 7, true, true},
        {"ADMIN", 0x00, 0, true, true},
        {"admin", 0x00, 5, true, false},  // decoder management only through the mask
        {"admin", 0x20, 5, true, true},
        {"clerk", 0x02, 1, false, true},
        {"clerk", 0x02, 2, false, false},
        {"clerk", 0x80, 7, false, true},
        {"clerk", 0xFF, 8, false, false},  // beyond the 8-bit mask
        {"clerk", 0xFF, -1, false, false},
        {"administrator", 0x00, 2, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.user) + " right " + std::to_string(row.right));
        // A new center for each row keeps one user's name and mask from reaching the next.
        CDataCenter center;
        center.SetCurrentUserName(QString::fromLatin1(row.user));
        center.GetUserInfo()->UserPower = row.mask;
        EXPECT_EQ(center.IsAdmin(), row.admin);
        EXPECT_EQ(center.HasRight(row.right), row.expected);
    }
}

// A wanted format type is looked up among the first Count entries. If none matches, the first
// entry is given instead, so the call fails only when there are no entries or no record for the
// device.
TEST(DeviceCachesTest, TalkFormats)
{
    auto caps = std::make_unique<TALK_AUDIO_CAPS>();
    // Zeroes the unused entries too, so the whole record has known bytes for the memcmp further
    // down.
    std::memset(caps.get(), 0, sizeof *caps);
    caps->Count = 2;
    caps->Formats[0] = {2, 16, 8000, 0};
    caps->Formats[1] = {4, 16, 16000, 0};
    // The last of the 68 entries the record holds, reached only when the count claims more.
    caps->Formats[67] = {9, 8, 1, 0};

    struct Row {
        const char* name;
        int count;
        int wanted;
        int result;
        int sampleRate;
    };
    const std::vector<Row> rows = {
        {"wanted type present", 2, 4, 0, 16000},
        {"type the device lacks gives the first entry", 2, 7, 0, 8000},
        {"count above 68 looks at 68 entries", 1000, 9, 0, 1},
        {"count 0 gives nothing", 0, 2, -1, -5},
        {"negative count gives nothing", -3, 2, -1, -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDataCenter center;
        caps->Count = row.count;
        // Storing succeeds for every count in the table, even -3 and 1000; the limits show only
        // when a format is looked up.
        EXPECT_EQ(center.SetTalkAudioCaps(7, caps.get()), 0);
        // The -5 is a marker: rows that expect -1 also expect SampleRate to be still -5, which
        // proves that a failed lookup writes no rate.
        TALK_AUDIO_FORMAT format{0, 0, -5, 0};
        EXPECT_EQ(center.GetTalkAudioCap(7, row.wanted, &format), row.result);
        EXPECT_EQ(format.SampleRate, row.sampleRate);
    }

    CDataCenter center;
    TALK_AUDIO_FORMAT format{};
    // This center has no record for device 7 yet, which gives the same -1 as a record with no
    // entries.
    EXPECT_EQ(center.GetTalkAudioCap(7, 2, &format), -1);
    caps->Count = 2;
    center.SetTalkAudioCaps(7, caps.get());
    auto copy = std::make_unique<TALK_AUDIO_CAPS>();
    ASSERT_EQ(center.GetTalkAudioCaps(7, copy.get()), 0);
    EXPECT_EQ(0, std::memcmp(copy.get(), caps.get(), sizeof *caps));
    // Records are kept per device, so storing one for device 7 leaves device 8 without any.
    EXPECT_EQ(center.GetTalkAudioCaps(8, copy.get()), -1);
    // Clearing the device's state forgets its caches.
    center.ClearDeviceState(7);
    EXPECT_EQ(center.GetTalkAudioCaps(7, copy.get()), -1);
}

// The block is indexed by channel from 0, while the fallback text shows the channel plus one. An
// empty name and an index outside the block both give the fallback, so no caller sees an empty
// label.
TEST(DeviceCachesTest, ChannelNames)
{
    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    std::strcpy(names->Channels[0].Name, "Gate");
    std::strcpy(names->Channels[31].Name, "Yard");
    // A name filling its whole field without terminator.
    std::memset(names->Channels[5].Name, 'x', sizeof names->Channels[5].Name);

    CDataCenter center;
    // Without a block every channel reads as the translated "Playback.Channel" and its number.
    EXPECT_EQ(center.GetChannelName(3, 0), "Playback.Channel1");
    center.SetChannelNames(3, names.get());

    struct Row {
        int channel;
        QString expected;
    };
    // Channel 3 has an empty name and becomes "Channel4"; 32 and -1 lie outside the block and
    // become "Channel33" and "Channel0". Channel 5 must stop at its 128 bytes, as no terminator
    // ends it and reading on would run into the next channel.
    const std::vector<Row> rows = {
        {0, "Gate"},
        {31, "Yard"},
        {3, "Playback.Channel4"},
        {32, "Playback.Channel33"},
        {-1, "Playback.Channel0"},
        {5, QString(128, QLatin1Char('x'))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(center.GetChannelName(3, row.channel), row.expected) << row.channel;

    auto copy = std::make_unique<KD_CHANNELNAME_CFG>();
    // The whole block can be fetched only for a device that has one; there is no fallback as there
    // is for a single name.
    EXPECT_EQ(center.GetChannelNames(4, copy.get()), -1);
    ASSERT_EQ(center.GetChannelNames(3, copy.get()), 0);
    EXPECT_EQ(0, std::memcmp(copy.get(), names.get(), sizeof *names));
    center.ClearDeviceState(3);
    EXPECT_EQ(center.GetChannelNames(3, copy.get()), -1);
}

// The display name joins the device's name, a colon and the channel's name. It needs the loaded
// device list for the first part and the cached name block for the second, and each part has its
// own fallback.
TEST(DeviceCachesTest, ChannelDisplayName)
{
    CDataCenter center;
    coretest::LoadedDataCenter loaded(center);
    auto names = std::make_unique<KD_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    std::strcpy(names->Channels[1].Name, "Lobby");
    // Only channel 1 of device 1 gets a name, so channel 0 of the same device shows the numbered
    // text.
    center.SetChannelNames(1, names.get());
    // Device 1 is named "Gate"; device 2 has no name and shows its address.
    EXPECT_EQ(center.GetChannelDisplayName(1, 1), "Gate:Lobby");
    EXPECT_EQ(center.GetChannelDisplayName(1, 0), "Gate:Playback.Channel1");
    EXPECT_EQ(center.GetChannelDisplayName(2, 2), "ddns.example:Playback.Channel3");
    // An unknown device gives an empty string, without even a numbered channel after it.
    EXPECT_EQ(center.GetChannelDisplayName(99, 0), QString());
}

// Covers two tables: extension records looked up by device and channel, and manual record flags
// under text keys, which can also be walked from first to last.
TEST(DeviceCachesTest, ExtensionRecordsAndManualRecordFlags)
{
    CDataCenter center;
    CHANNEL_EXT_INFO ext;
    ext.Value = 5;
    EXPECT_EQ(center.GetChannelExtInfo(1, 2, &ext), -1);
    // The failed lookup above must leave the caller's record as it was, so the 5 survives.
    EXPECT_EQ(ext.Value, 5);
    CHANNEL_EXT_INFO stored;
    stored.Value = 9;
    stored.Flag = 1;
    center.SetChannelExtInfo(1, 2, stored);
    ASSERT_EQ(center.GetChannelExtInfo(1, 2, &ext), 0);
    EXPECT_EQ(ext.Value, 9);
    // Device 1 with channel 20 is a different key from device 1 with channel 2.
    EXPECT_EQ(center.GetChannelExtInfo(1, 20, &ext), -1);

    uint8_t flag = 7;
    QString key = QStringLiteral("unchanged");
    // On an empty table both the first and the next step report the end with -1.
    EXPECT_EQ(center.FirstManualRecord(&flag, &key), -1);
    EXPECT_EQ(center.NextManualRecord(&flag, &key), -1);
    // A key that was never set reads as 0, the same as one set to 0; only a walk tells them apart.
    EXPECT_EQ(center.GetManualRecordState(QStringLiteral("1:0")), 0);
    center.SetManualRecordState(QStringLiteral("2:0"), 1);
    center.SetManualRecordState(QStringLiteral("10:3"), 1);
    center.SetManualRecordState(QStringLiteral("1:0"), 0);
    // Setting 0 overwrites the flag but keeps the entry, so "2:0" still turns up in the walk
    // below.
    center.SetManualRecordState(QStringLiteral("2:0"), 0);
    EXPECT_EQ(center.GetManualRecordState(QStringLiteral("10:3")), 1);

    std::vector<std::pair<QString, int>> seen;
    for (int more = center.FirstManualRecord(&flag, &key); more == 0; more = center.NextManualRecord(&flag, &key))
        seen.emplace_back(key, flag);
    // Ascending text order: ':' sorts after the digits.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, int>>{{"10:3", 1}, {"1:0", 0}, {"2:0", 0}}));
    // A finished walk stays finished: another step gives -1 and does not start again at the first
    // key.
    EXPECT_EQ(center.NextManualRecord(&flag, &key), -1);
}

// Gives each test its own tree and a center pointed at User/clerk. No files are written here, so a
// test that needs one writes it before loading.
class UserStoresTest : public ::testing::Test {
protected:
    coretest::TempTree tree;
    CDataCenter center;

    void SetUp() override
    {
        center.SetProgramFolder(tree.ProgramFolder());
        center.SetCurrentUserName(QStringLiteral("clerk"));
        center.SetUserFolder(tree.Path(QStringLiteral("User/clerk")));
    }
};

// Follows the user list through load, lookup, delete and save, then calls the other wrappers in a
// folder that has none of their files.
TEST_F(UserStoresTest, WrappersReadAndWriteTheUserFolder)
{
    tree.Write(QStringLiteral("User/clerk/userlist.xml"), R"(<?xml version="1.0" ?>
<Userinfo><GlobalID ID="4" /><User UserID="2" UserName="clerk" /><User UserID="3" UserName="guard" /></Userinfo>)");

    EXPECT_EQ(center.LoadUserList(), 0);
    USER_LIST_ITEM entry;
    // Lookups return 0 and fill the entry when the ID exists, and -1 when it does not.
    EXPECT_EQ(center.GetUserList()->FindUserById(3, entry), 0);
    EXPECT_STREQ(entry.UserName, "guard");
    // Without a log database only the list changes.
    EXPECT_EQ(center.DeleteUser(9), -1);
    EXPECT_EQ(center.DeleteUser(3), 0);
    EXPECT_EQ(center.GetUserList()->FindUserById(3, entry), -1);
    EXPECT_EQ(center.SaveUserList(), 0);
    // The saved file is read as raw bytes, so the check does not rest on the loader agreeing with
    // the writer.
    QFile saved(tree.Path(QStringLiteral("User/clerk/userlist.xml")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("guard"));

    // Missing files are no error for the wrappers.
    EXPECT_EQ(center.LoadBackupConfig(), 0);
    EXPECT_EQ(center.LoadUserInfo(), 0);
    EXPECT_EQ(center.LoadAlarmLink(), 0);
    // Saving creates alarmlink.xml even though the load before it found no such file.
    EXPECT_EQ(center.SaveAlarmLink(), 0);
    EXPECT_TRUE(QFile::exists(tree.Path(QStringLiteral("User/clerk/alarmlink.xml"))));
}

// A source is identified by all three numbers together: changing just the second or the third
// makes the lookup fail.
TEST_F(UserStoresTest, HasAlarmLinkAsksTheStore)
{
    // The manager is handed out as a bare pointer, so the caller holds the lock around the change;
    // it is released before the queries that follow.
    center.LockAlarmLink();
    center.GetAlarmLinkManager()->AddSource(5, 1, 0);
    center.UnlockAlarmLink();
    EXPECT_TRUE(center.HasAlarmLink(5, 1, 0));
    EXPECT_FALSE(center.HasAlarmLink(5, 1, 1));
    EXPECT_FALSE(center.HasAlarmLink(5, 2, 0));
}

// Saving has two targets: userinfo.xml in the user folder, and the login keys in Config.ini one
// level above it. The password goes into the second only for a system manager who asked to be
// remembered; the other rows that reach it lose the old password.
TEST_F(UserStoresTest, SaveUserInfo)
{
    struct Row {
        const char* name;
        bool userRoot;
        int type;
        bool remember;
        int result;
        bool writesPassword;
    };
    const std::vector<Row> rows = {
        {"system manager remembering", true, kUserSystemManager, true, 0, true},
        {"system manager not remembering", true, kUserSystemManager, false, 0, false},
        {"normal user remembering", true, kUserNormal, true, 0, false},
        {"no User folder beside the program", false, kUserSystemManager, true, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        coretest::TempTree local;
        CDataCenter userCenter;
        userCenter.SetProgramFolder(local.ProgramFolder());
        // Config.ini is looked for in a folder named User above the user folder. With
        // "elsewhere/clerk" there is none, so the result is -1 although userinfo.xml has been
        // written.
        const QString folder = row.userRoot ? local.Path(QStringLiteral("User/clerk"))
                                            : local.Path(QStringLiteral("elsewhere/clerk"));
        userCenter.SetUserFolder(folder);
        if (row.userRoot)
            // A stored form of an older password, which a save without remembering forgets.
            local.Write(QStringLiteral("User/Config.ini"),
                        "[Basic]\nTitle=Client\n[Login]\nRemeberPW=1\nPW=00112233AABBCCDD\n");
        CXmlUserInfo* info = userCenter.GetUserInfo();
        std::strcpy(info->UserName, "clerk");
        // The record holds the password in its encrypted form, and the save is expected to copy
        // that form to the PW key as it is.
        ASSERT_TRUE(EncryptPassword("secret", info->UserPassword, sizeof info->UserPassword));
        info->UserType = row.type;

        EXPECT_EQ(userCenter.SaveUserInfo(row.remember), row.result);
        // The user folder is created and the file written in every case.
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/userinfo.xml")));
        // The row without a User folder has no Config.ini to inspect.
        if (!row.userRoot)
            continue;
        QSettings global(local.Path(QStringLiteral("User/Config.ini")), QSettings::IniFormat);
        // Keys outside the login section must survive the save, so the file is updated and not
        // replaced.
        EXPECT_EQ(global.value(QStringLiteral("Basic/Title")).toString(), "Client");
        if (row.writesPassword) {
            EXPECT_EQ(global.value(QStringLiteral("Login/PW")).toString(), QString::fromLatin1(info->UserPassword));
            EXPECT_EQ(global.value(QStringLiteral("Login/RemeberPW")).toString(), "1");
        } else {
            EXPECT_FALSE(global.contains(QStringLiteral("Login/PW")));
            // The two outcomes are spelled differently in the file: "1" when remembering and
            // "false" when not. A reader of this key has to accept both.
            EXPECT_EQ(global.value(QStringLiteral("Login/RemeberPW")).toString(), "false");
        }
    }
}

// Settings come from two files: the DDNS section from the global Config.ini, and the storage paths
// and log days from the one in the user folder. A save has to send each section back to its own
// file.
TEST_F(UserStoresTest, SettingsRecordThroughTheDataCenter)
{
    tree.Write(QStringLiteral("User/Config.ini"), "[DDNS]\nServerIP=127.0.0.5\nServerPort=9000\nLoginPwd=plainpw\n"
                                                   "[UIStyle]\nOEMType=OEM_Morvik\n");
    tree.Write(QStringLiteral("User/clerk/Config.ini"), "[Storage]\nPicturePath=/pics\nMiniLimitSpace=2048\n"
                                                         "[Others]\nAlarmLogSaveTime=3\n");
    EXPECT_TRUE(center.LoadConfig());
    // The snapshot is a separate copy, so the checks below read one fixed state.
    const CONFIG_INFO config = center.GetConfig().Snapshot();
    EXPECT_EQ(config.ddns.strServer, "127.0.0.5");
    EXPECT_EQ(config.ddns.nPort, 9000);
    // A plain-text password in the file is accepted on load and appears unchanged in the record.
    EXPECT_EQ(config.ddns.strPassword, "plainpw");
    EXPECT_EQ(config.logKeep.nAlarmLogDays, 3);
    // The file sets only AlarmLogSaveTime, so the system log keeps its default of 10 days.
    EXPECT_EQ(config.logKeep.nSystemLogDays, 10);

    STORAGE_CONFIG storage;
    EXPECT_EQ(center.GetStorageConfig(&storage), 0);
    EXPECT_EQ(storage.strPicturePath, "/pics");
    // No manual record path is configured, so it falls back to a ManualRecord folder inside the
    // user folder.
    EXPECT_EQ(storage.strManualRecordPath, tree.Path(QStringLiteral("User/clerk/ManualRecord")));
    EXPECT_EQ(storage.nMinFreeSpaceMiB, 2048);

    EXPECT_TRUE(center.SaveConfig());
    QSettings global(tree.Path(QStringLiteral("User/Config.ini")), QSettings::IniFormat);
    const QString stored = global.value(QStringLiteral("DDNS/LoginPwd")).toString();
    // Saving replaces the plain password with a protected form. The exact text is not compared; it
    // must differ from the plain one and decode back to it.
    EXPECT_NE(stored, "plainpw");
    QString plain;
    EXPECT_TRUE(ReadProtectedPassword(stored, &plain));
    EXPECT_EQ(plain, "plainpw");
    // An entry that the checks above never read from the record must still be in the file after
    // the save.
    EXPECT_EQ(global.value(QStringLiteral("UIStyle/OEMType")).toString(), "OEM_Morvik");
    QSettings user(tree.Path(QStringLiteral("User/clerk/Config.ini")), QSettings::IniFormat);
    EXPECT_EQ(user.value(QStringLiteral("Storage/PicturePath")).toString(), "/pics");
}

}  // namespace
