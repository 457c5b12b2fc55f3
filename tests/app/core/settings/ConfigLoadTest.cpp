/*
 * Checks how settings are read from a global and a user ini file into a settings record. Each row
 * of the main table writes one file, both or neither into a fresh folder, loads them into a new
 * record and tests the snapshot. The rows cover empty and absent keys, bad values, limits,
 * passwords and which file wins. A separate test loads into a record that was changed before, to
 * show what survives when there is no global file.
 */
#include "SettingsFixture.h"

#include "app/core/settings/SettingsRecord.h"
#include "app/core/util/PasswordCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One table row. A null text means that the file does not exist, while an empty text creates an
// empty file, and the two can give different settings.
struct LoadCase {
    std::string name;
    const char* global;  // nullptr: no global file
    const char* user;    // nullptr: no user file
    std::function<bool(const CONFIG_INFO&, const SettingsFixture&)> holds;
};

// Loads into a new record, so each row starts from the initial values. The snapshot is a copy and
// stays valid after the record is gone. Loading must succeed even when a file is missing.
CONFIG_INFO Load(const SettingsFixture& fx)
{
    CSettingsRecord record;
    EXPECT_TRUE(record.LoadConfig(fx.UserDir(), fx.ProgramDir()));
    return record.Snapshot();
}

TEST(ConfigLoadTest, KeyRules)
{
    const QString protectedPwd = ProtectPassword(QStringLiteral("s3cret"));
    // Kept in a named string because its row stores only the c_str() pointer, which has to stay
    // valid until the loop has run.
    const std::string globalWithProtected =
        "[DDNS]\nLoginPwd=" + protectedPwd.toStdString() + "\n[vveye]\nLoginPwd=plainold\n";

    const LoadCase cases[] = {
        {"empty ddns server keeps built-in server and port", "[DDNS]\nServerIP=\nServerPort=9000\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // With an empty server the port is not taken either: 9000 is dropped and 15000 stays.
             return c.ddns.strServer == "127.0.0.1" && c.ddns.nPort == 15000;
         }},
        {"ddns server with port", "[DDNS]\nServerIP=ddns.example\nServerPort=9000\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             return c.ddns.strServer == "ddns.example" && c.ddns.nPort == 9000;
         }},
        {"p2p server without port gives port 0", "[vveye]\nServerIP=10.0.0.1\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) { return c.p2p.strServer == "10.0.0.1" && c.p2p.nPort == 0; }},
        {"p2p type is never read", "[vveye]\ntype=7\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) { return c.p2p.nType == 3; }},
        {"empty login names keep their values", "[DDNS]\nLoginName=\n[vveye]\nLoginName=\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // An empty value does not overwrite: admin stays for one server, and the other keeps
             // its initial empty name.
             return c.ddns.strLoginName == "admin" && c.p2p.strLoginName.isEmpty();
         }},
        {"protected and plain passwords", globalWithProtected.c_str(), nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // A protected password is decoded, and one without the mark is taken as it stands, so
             // both forms can be used in one file.
             return c.ddns.strPassword == "s3cret" && c.p2p.strPassword == "plainold";
         }},
        {"marked password that does not decode is ignored", "[DDNS]\nLoginPwd={enc}XYZ\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) { return c.ddns.strPassword.isEmpty(); }},
        {"capture format of the user file wins over the global one", "[Storyage]\nCapture=1\nRecordType=1\n", "",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // The user file is empty, and its absent capture key still gives 0, which replaces
             // the 1 of the global file. The record type stays 1.
             return c.storage.nCaptureFormat == 0 && c.storage.nRecordType == 1;
         }},
        {"empty language keeps English", "[Basic]\nLanguage=\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) { return c.strLanguage == "English"; }},
        {"language and flags from the global file",
         "[Basic]\nLanguage=Deutsch\nDisablecloud=TRUE\n[Login]\nAutoStart=1\nAutoLogin=False\nvideogroup=yes\n", nullptr,
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // Flags are true for "TRUE", "1" and "yes" and false for "False", so case does not
             // matter.
             return c.strLanguage == "Deutsch" && c.bDisableCloud && c.bAutoStart && !c.bAutoLogin && c.bVideoGroup;
         }},
        {"absent pack intervals give 0", nullptr, "",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // An absent key reads as 0 and replaces the initial 15 minutes of the timed interval.
             return c.storage.nTimedPackMinutes == 0 && c.storage.nManualPackMinutes == 0;
         }},
        {"free space 0 becomes 1, log days 0 become 10", nullptr,
         "[Storage]\nMiniLimitSpace=0\n[Others]\nAlarmLogSaveTime=0\nSystemLogSaveTime=0\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // Only 0 is replaced. The next row shows that -5 passes unchanged, so this is not a
             // lower bound.
             return c.storage.nMinFreeSpaceMiB == 1 && c.logKeep.nAlarmLogDays == 10 && c.logKeep.nSystemLogDays == 10;
         }},
        {"other limits stay", nullptr, "[Storage]\nMiniLimitSpace=-5\n[Others]\nAlarmLogSaveTime=3\nSystemLogSaveTime=45\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             return c.storage.nMinFreeSpaceMiB == -5 && c.logKeep.nAlarmLogDays == 3 && c.logKeep.nSystemLogDays == 45;
         }},
        {"empty paths become the user's folders", nullptr, "",
         [](const CONFIG_INFO& c, const SettingsFixture& fx) {
             // The folder names differ from the field names: remote recordings go to DeviceRecord
             // and backups to BackRecord.
             return c.storage.strPicturePath == fx.UserDir() + "/Picture"
                 && c.storage.strManualRecordPath == fx.UserDir() + "/ManualRecord"
                 && c.storage.strRemoteRecordPath == fx.UserDir() + "/DeviceRecord"
                 && c.storage.strBackupRecordPath == fx.UserDir() + "/BackRecord";
         }},
        {"set paths stay even when missing", nullptr, "[Storage]\nPicturePath=/nowhere/pics\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) { return c.storage.strPicturePath == "/nowhere/pics"; }},
        {"time check bits and time", nullptr, "[Time]\nisCheck=131\nCheckTime=08:30:05\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // The file holds the bits as a decimal number: 131 is 128 + 2 + 1, which is 0x83.
             return c.timeCheck.nCheckBits == 0x83 && c.timeCheck.checkTime == QTime(8, 30, 5);
         }},
        {"bad number and bad time", nullptr, "[Alarm]\nWindowsCount=four\n[Time]\nCheckTime=25:99\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // Text that is not a number reads as 0. A time that cannot be parsed leaves an
             // invalid QTime instead of the initial midnight, so users of the field have to check
             // isValid.
             return c.alarm.nWindowsCount == 0 && !c.timeCheck.checkTime.isValid();
         }},
        {"user flags and alarm values", nullptr,
         "[Basic]\nStartRecordPlan=true\nRecoverPreview=0\n[Alarm]\nSound=1\nSoundFile=/a.wav\nPopDialog=true\n"
         "WindowsCount=4\nAcceptAll=true\nPopEmap=1\n[Storage]\nisCover=1\nisTimeCover=true\nPicBMP=1\n",
         [](const CONFIG_INFO& c, const SettingsFixture&) {
             // PicBMP in the user file sets the same field as Capture in the global one.
             return c.bStartRecordPlan && !c.bRecoverPreview && c.alarm.bSound && c.alarm.strSoundFile == "/a.wav"
                 && c.alarm.bPopDialog && c.alarm.nWindowsCount == 4 && c.alarm.bAcceptAll && c.alarm.bPopEmap
                 && c.storage.bOverwrite && c.storage.bTimedOverwrite && c.storage.nCaptureFormat == 1;
         }},
    };
    for (const LoadCase& row : cases) {
        // A new fixture for each row, so no file of an earlier row is read. It has to stay alive
        // until holds has run, which compares paths with its folders.
        SettingsFixture fx;
        if (row.global)
            SettingsFixture::Write(fx.GlobalFile(), row.global);
        if (row.user)
            SettingsFixture::Write(fx.UserFile(), row.user);
        EXPECT_TRUE(row.holds(Load(fx), fx)) << row.name;
    }
}

TEST(ConfigLoadTest, WithoutUserFolderTheGlobalPartKeepsItsValues)
{
    SettingsFixture fx(false);
    CSettingsRecord record;
    // Set before loading, so the test can tell a kept value from one reset to English.
    record.Modify([](CONFIG_INFO& c) { c.strLanguage = "Deutsch"; });
    // The user file lies in a folder of its own, which is removed when this object goes out of
    // scope.
    QTemporaryDir userDir;
    SettingsFixture::Write(userDir.path() + "/Config.ini", "[Alarm]\nAcceptAll=true\n");
    EXPECT_TRUE(record.LoadConfig(userDir.path(), fx.ProgramDir()));
    const CONFIG_INFO c = record.Snapshot();
    // This test writes no global file, so loading must leave the language as it was, while the
    // user file is still read.
    EXPECT_EQ(c.strLanguage, "Deutsch");
    EXPECT_EQ(c.ddns.nPort, 15000);
    EXPECT_TRUE(c.alarm.bAcceptAll);
}

}  // namespace
