/*
 * Saves and loads settings through real INI files in a temporary installation and checks what ends
 * up on disk. Most cases fill a CSettingsRecord through Modify or LoadConfig, call SaveConfig with
 * the user folder and the program folder, then look either at a second record's snapshot or at the
 * raw text of single keys. Settings are split over two files, a global one and one per user, so
 * the cases also pin which file a key belongs to. The rest cover what a save must keep or refuse
 * to create: foreign keys, a damaged file, absent folders and a leftover lock.
 */
#include "SettingsFixture.h"

#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsRecord.h"
#include "app/core/util/PasswordCodec.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

namespace {

// Builds the configuration that several cases save. The DDNS and P2P groups get different servers,
// ports, logins and passwords, so a save or load that mixed up the two groups would fail the
// comparison in RoundTrip.
CONFIG_INFO Edited(const QString& userDir)
{
    CONFIG_INFO c;
    c.strLanguage = "Deutsch";
    c.bAutoStart = true;
    c.bAutoLogin = true;
    c.bStartRecordPlan = true;
    c.ddns.strServer = "ddns.example";
    c.ddns.nPort = 17602;
    c.ddns.strLoginName = "op";
    c.ddns.strPassword = "ddns-pw";
    c.p2p.strServer = "p2p.example";
    c.p2p.nPort = 9001;
    c.p2p.strLoginName = "peer";
    c.p2p.strPassword = "p2p-pw";
    c.alarm.bSound = true;
    // The comma matters: QSettings reads an unquoted comma in an INI value as a list separator,
    // and a list of two parts does not convert back to one string. The path survives only if it is
    // written as a single value.
    c.alarm.strSoundFile = "/snd/a,b.wav";
    c.alarm.nWindowsCount = 4;
    c.alarm.bAcceptAll = true;
    // Bits 7, 1 and 0 are set, 128 + 2 + 1 = 131, which is the decimal text FileForms expects
    // under Time/isCheck.
    c.timeCheck.nCheckBits = 0x83;
    // Hour, minute and second are all different and not zero, so a format that dropped the seconds
    // or swapped two parts would show.
    c.timeCheck.checkTime = QTime(23, 59, 58);
    // Built from the folder handed in, unlike the other storage paths, so it points inside the
    // temporary installation and must still come back as the same full path.
    c.storage.strPicturePath = userDir + "/pics";
    c.storage.strManualRecordPath = "/rec";
    c.storage.strRemoteRecordPath = "/remote";
    c.storage.strBackupRecordPath = "/backup";
    c.storage.nMinFreeSpaceMiB = 2048;
    c.storage.nManualPackMinutes = 30;
    c.storage.nCaptureFormat = 1;
    c.storage.nRecordType = 1;
    c.storage.bOverwrite = true;
    c.storage.nTimedPackMinutes = 20;
    c.storage.bTimedOverwrite = true;
    c.logKeep.nAlarmLogDays = 7;
    c.logKeep.nSystemLogDays = 30;
    return c;
}

// Saves with one record and loads with another, then compares field by field. A key written under
// one name and read under another would come back as a default and fail here.
TEST(ConfigSaveTest, RoundTrip)
{
    SettingsFixture fx;
    CSettingsRecord writer;
    const CONFIG_INFO saved = Edited(fx.UserDir());
    // The callable gets the record's own CONFIG_INFO by reference, so assigning to it replaces the
    // whole configuration in one step.
    writer.Modify([&saved](CONFIG_INFO& c) { c = saved; });
    EXPECT_TRUE(writer.SaveConfig(fx.UserDir(), fx.ProgramDir()));

    // A fresh record holds none of the saved values in memory, so whatever the snapshot shows must
    // have come from the files.
    CSettingsRecord reader;
    reader.LoadConfig(fx.UserDir(), fx.ProgramDir());
    const CONFIG_INFO c = reader.Snapshot();
    EXPECT_EQ(c.strLanguage, saved.strLanguage);
    EXPECT_TRUE(c.bAutoStart && c.bAutoLogin && c.bStartRecordPlan);
    EXPECT_EQ(c.ddns.strServer, saved.ddns.strServer);
    EXPECT_EQ(c.ddns.nPort, saved.ddns.nPort);
    EXPECT_EQ(c.ddns.strLoginName, saved.ddns.strLoginName);
    EXPECT_EQ(c.ddns.strPassword, saved.ddns.strPassword);
    EXPECT_EQ(c.p2p.strServer, saved.p2p.strServer);
    EXPECT_EQ(c.p2p.nPort, saved.p2p.nPort);
    EXPECT_EQ(c.p2p.strLoginName, saved.p2p.strLoginName);
    EXPECT_EQ(c.p2p.strPassword, saved.p2p.strPassword);
    EXPECT_EQ(c.alarm.strSoundFile, saved.alarm.strSoundFile);
    EXPECT_EQ(c.alarm.nWindowsCount, 4);
    EXPECT_TRUE(c.alarm.bAcceptAll);
    EXPECT_EQ(c.timeCheck.nCheckBits, 0x83);
    EXPECT_EQ(c.timeCheck.checkTime, saved.timeCheck.checkTime);
    EXPECT_EQ(c.storage.strPicturePath, saved.storage.strPicturePath);
    EXPECT_EQ(c.storage.strManualRecordPath, "/rec");
    EXPECT_EQ(c.storage.strRemoteRecordPath, "/remote");
    EXPECT_EQ(c.storage.strBackupRecordPath, "/backup");
    EXPECT_EQ(c.storage.nMinFreeSpaceMiB, 2048);
    EXPECT_EQ(c.storage.nManualPackMinutes, 30);
    EXPECT_EQ(c.storage.nCaptureFormat, 1);
    EXPECT_EQ(c.storage.nRecordType, 1);
    EXPECT_TRUE(c.storage.bOverwrite && c.storage.bTimedOverwrite);
    EXPECT_EQ(c.storage.nTimedPackMinutes, 20);
    EXPECT_EQ(c.logKeep.nAlarmLogDays, 7);
    EXPECT_EQ(c.logKeep.nSystemLogDays, 30);
}

// Pins key spelling, target file and text form. RoundTrip cannot do this, because a change made
// alike in the writer and the reader would still pass there while files already on users' disks
// stopped matching.
TEST(ConfigSaveTest, FileForms)
{
    SettingsFixture fx;
    CSettingsRecord record;
    const CONFIG_INFO saved = Edited(fx.UserDir());
    record.Modify([&saved](CONFIG_INFO& c) { c = saved; });
    record.SaveConfig(fx.UserDir(), fx.ProgramDir());

    struct Row { const char* key; QString file; QString expected; };
    // The keys are compared literally, odd spellings such as Storyage included. Flags are stored
    // as true or false, numbers in decimal and the time as hours, minutes and seconds.
    const Row rows[] = {
        {"Login/AutoStart", fx.GlobalFile(), "true"},
        {"vveye/type", fx.GlobalFile(), "3"},
        {"Storyage/Capture", fx.GlobalFile(), "1"},
        {"Time/CheckTime", fx.UserFile(), "23:59:58"},
        {"Time/isCheck", fx.UserFile(), "131"},
        {"Storage/PicBMP", fx.UserFile(), "1"},
        {"Alarm/PopEmap", fx.UserFile(), "false"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SettingsFixture::Raw(row.file, row.key), row.expected) << row.key;

    // Passwords are protected on disk and never appear in either file in the clear.
    for (const char* key : {"DDNS/LoginPwd", "vveye/LoginPwd"}) {
        // Reads the stored text directly rather than through LoadConfig, since loading gives back
        // the plain password and would hide how it was stored.
        const QString raw = SettingsFixture::Raw(fx.GlobalFile(), key);
        EXPECT_TRUE(raw.startsWith(QLatin1String(kProtectionMarker))) << key;
    }
    for (const QString& path : {fx.GlobalFile(), fx.UserFile()}) {
        QFile f(path);
        // Must stop the test on failure: a file that did not open would give empty text, and the
        // checks for absent passwords below would pass without having looked at anything.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Searches the whole file as bytes, so a password that leaked under some unexpected key is
        // found too.
        const QByteArray text = f.readAll();
        EXPECT_FALSE(text.contains("ddns-pw"));
        EXPECT_FALSE(text.contains("p2p-pw"));
    }
    // Per-user keys stay out of the global file and the reverse.
    EXPECT_FALSE(SettingsFixture::Has(fx.GlobalFile(), "Alarm/Sound"));
    EXPECT_FALSE(SettingsFixture::Has(fx.UserFile(), "DDNS/ServerIP"));
}

// A stored password without the protection marker is loaded as it stands, and the next save writes
// it back with the marker. Existing installations thus keep their password and move to the
// protected form without the user entering it again.
TEST(ConfigSaveTest, LegacyPlainPasswordIsRewrittenProtected)
{
    SettingsFixture fx;
    SettingsFixture::Write(fx.GlobalFile(), "[DDNS]\nLoginPwd=oldplain\n");
    CSettingsRecord record;
    record.LoadConfig(fx.UserDir(), fx.ProgramDir());
    EXPECT_EQ(record.Snapshot().ddns.strPassword, "oldplain");
    record.SaveConfig(fx.UserDir(), fx.ProgramDir());
    const QString raw = SettingsFixture::Raw(fx.GlobalFile(), "DDNS/LoginPwd");
    QString plain;
    ASSERT_TRUE(raw.startsWith(QLatin1String(kProtectionMarker)));
    // The marker alone would not show that the password can be recovered, so the stored text is
    // decoded again and compared with the original.
    ASSERT_TRUE(ReadProtectedPassword(raw, &plain));
    EXPECT_EQ(plain, "oldplain");
}

// The same files carry keys that other parts of the program own. A load followed by a save must
// update its own keys in place and leave the others there, in both files.
TEST(ConfigSaveTest, KeysOfOtherOwnersAreKept)
{
    SettingsFixture fx;
    SettingsFixture::Write(fx.GlobalFile(),
                           "[Basic]\nTitle=Site A\nDisablecloud=1\n[UIStyle]\nOEMType=2\n"
                           "[Login]\nUser=alice\nPW=0011223344556677\nRemeberPW=1\nvideogroup=1\nAutoLogin=1\n"
                           "[Extra]\nOther=x\n");
    SettingsFixture::Write(fx.UserFile(), "[Mine]\nKeep=y\n");
    CSettingsRecord record;
    record.LoadConfig(fx.UserDir(), fx.ProgramDir());
    record.SaveConfig(fx.UserDir(), fx.ProgramDir());

    struct Row { const char* key; const char* expected; };
    // Apart from the last row the expected text equals what was written above. Login/RemeberPW
    // must stay 1, for instance, so a save that rewrote every flag as true would fail.
    const Row kept[] = {
        {"Basic/Title", "Site A"}, {"UIStyle/OEMType", "2"},     {"Login/User", "alice"},
        {"Login/PW", "0011223344556677"}, {"Login/RemeberPW", "1"}, {"Login/videogroup", "1"},
        {"Basic/Disablecloud", "1"}, {"Extra/Other", "x"},
        // A flag the login dialog wrote as 1 comes back as true.
        {"Login/AutoLogin", "true"},
    };
    for (const Row& row : kept)
        EXPECT_EQ(SettingsFixture::Raw(fx.GlobalFile(), row.key), row.expected) << row.key;
    EXPECT_EQ(SettingsFixture::Raw(fx.UserFile(), "Mine/Keep"), "y");
}

// A file that cannot be parsed is copied to the same name plus .bad before the save replaces it,
// so its contents can still be recovered by hand.
TEST(ConfigSaveTest, UnparsableFileIsKeptBeforeItIsWritten)
{
    SettingsFixture fx;
    // The section header has no closing bracket, which QSettings reports as a format error.
    const char* broken = "[Basic\nTitle=Site A\n";
    SettingsFixture::Write(fx.GlobalFile(), broken);
    CSettingsRecord record;
    // There is no LoadConfig before this, so the save has to notice the damage by itself and
    // cannot rely on an earlier load.
    record.SaveConfig(fx.UserDir(), fx.ProgramDir());
    QFile bad(fx.GlobalFile() + ".bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // Compared byte for byte: the copy must be the original text and not what a parser managed to
    // read from it.
    EXPECT_EQ(bad.readAll(), QByteArray(broken));
}

// An invalid time is stored as a key with an empty value rather than left out.
TEST(ConfigSaveTest, InvalidCheckTimeIsSavedEmpty)
{
    SettingsFixture fx;
    CSettingsRecord record;
    // A default-constructed QTime is invalid, unlike midnight, which is a real time.
    record.Modify([](CONFIG_INFO& c) { c.timeCheck.checkTime = QTime(); });
    record.SaveConfig(fx.UserDir(), fx.ProgramDir());
    // Raw also returns an empty string for a key that does not exist, so only this check tells an
    // empty value from a missing one.
    EXPECT_TRUE(SettingsFixture::Has(fx.UserFile(), "Time/CheckTime"));
    EXPECT_EQ(SettingsFixture::Raw(fx.UserFile(), "Time/CheckTime"), "");
}

// If the folder for the global file does not exist, the save skips that file, does not create the
// folder, and still reports success as long as the user's file is written.
TEST(ConfigSaveTest, WithoutUserFolderOnlyTheUserFileIsWritten)
{
    SettingsFixture fx(false);
    // A separate folder is needed because the fixture was told not to create User, so its own user
    // folder does not exist either.
    QTemporaryDir userDir;
    CSettingsRecord record;
    EXPECT_TRUE(record.SaveConfig(userDir.path(), fx.ProgramDir()));
    EXPECT_FALSE(QFileInfo::exists(fx.GlobalFile()));
    // Checks the parent folder as well: creating it and then failing to write the file would still
    // be wrong.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fx.GlobalFile()).path()));
    EXPECT_TRUE(QFileInfo::exists(userDir.path() + "/Config.ini"));
}

// The mirror case: the global file is written, the absent user folder stays absent, and the save
// still returns true.
TEST(ConfigSaveTest, MissingUserFolderIsNotCreated)
{
    SettingsFixture fx;
    // Resolves to User/bob beside the existing User/alice, so the parent folder is there and a
    // save that created folders would succeed in making it.
    const QString gone = fx.UserDir() + "/../bob";
    CSettingsRecord record;
    EXPECT_TRUE(record.SaveConfig(gone, fx.ProgramDir()));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(fx.GlobalFile()));
}

// A writer killed between making its lock file and filling it leaves an empty lock; the next
// save must not wait for it to turn stale. A lock that names a process is not ours to remove; an
// empty one made a moment ago is judged once it is old enough for a live writer to have filled it.
TEST(ConfigSaveTest, TornLockOfAKilledWriterIsCleared)
{
    struct Row {
        const char* name;
        const char* content;  // nullptr: a lock held by this process
        int ageMs;
        bool removed;
    } rows[] = {
        {"empty and old", "", 5000, true},
        {"names a process (QSettings judges it)", "12345\n", 5000, false},
        {"empty and fresh, still empty a moment later", "", 0, true},
        {"held by this process", nullptr, 5000, false},
    };
    // Each row gets its own installation, so a lock left behind by one row cannot affect the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsFixture fx;
        const QString lockPath = fx.GlobalFile() + ".lock";
        // Constructing the object takes no lock; only the row without content calls tryLock. It is
        // declared after the fixture, so it is destroyed first and releases its lock while the
        // folder still exists.
        QLockFile held(lockPath);
        if (row.content != nullptr)
            SettingsFixture::Write(lockPath, row.content);
        else
            ASSERT_TRUE(held.tryLock(0));
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // Backdating must come after the file has been written, since writing sets the time to
        // now. An age of 5000 ms is well below the 30 seconds after which QLockFile by default
        // treats a lock as stale, so removal here depends on the lock being empty.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addMSecs(-row.ageMs), QFileDevice::FileModificationTime));
        lock.close();
        // Takes the settings object, not the lock's path; the lock it judges is the INI file's
        // name plus .lock, the name QSettings itself uses.
        settings::ClearTornLock(QSettings(fx.GlobalFile(), QSettings::IniFormat));
        EXPECT_EQ(!QFileInfo::exists(lockPath), row.removed);
    }
    // The save itself clears it, and writes.
    SettingsFixture fx;
    const QString lockPath = fx.GlobalFile() + ".lock";
    SettingsFixture::Write(lockPath, "");
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    lock.close();
    CSettingsRecord record;
    CONFIG_INFO c = Edited(fx.UserDir());
    record.Modify([&](CONFIG_INFO& info) { info = c; });
    // Success alone could hide a skipped write, so the language key is read back and the lock must
    // be gone afterwards.
    EXPECT_TRUE(record.SaveConfig(fx.UserDir(), fx.ProgramDir()));
    EXPECT_EQ(SettingsFixture::Raw(fx.GlobalFile(), "Basic/Language"), "Deutsch");
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

}  // namespace
