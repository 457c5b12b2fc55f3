/*
 * Pins down the initial values of the settings structure, what InitBasic resets, and which storage
 * fields GetStorageConfig copies out of a settings record. The first two tests use a bare
 * CONFIG_INFO. The third fills a record through Modify and reads it back into a structure of the
 * caller, two fields of which must be left alone.
 */
#include "app/core/settings/ConfigInfo.h"
#include "app/core/settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One row of the table: a name for the failure message and a condition that must hold for a fresh
// CONFIG_INFO.
struct InitialCase {
    std::string name;
    std::function<bool(const CONFIG_INFO&)> holds;
};

TEST(ConfigInfoTest, InitialValues)
{
    const InitialCase cases[] = {
        {"language English", [](const CONFIG_INFO& c) { return c.strLanguage == "English"; }},
        {"flags clear",
         [](const CONFIG_INFO& c) {
             return !c.bAutoStart && !c.bAutoLogin && !c.bStartRecordPlan && !c.bRecoverPreview
                 && !c.bVideoGroup && !c.bDisableCloud;
         }},
        {"ddns server on loopback, port 15000",
         [](const CONFIG_INFO& c) { return c.ddns.strServer == "127.0.0.1" && c.ddns.nPort == 15000; }},
        {"ddns login admin, no built-in password",
         [](const CONFIG_INFO& c) { return c.ddns.strLoginName == "admin" && c.ddns.strPassword.isEmpty(); }},
        {"p2p server, port 8000, type 3",
         [](const CONFIG_INFO& c) {
             return c.p2p.strServer == "127.0.0.1" && c.p2p.nPort == 8000 && c.p2p.nType == 3
                 && c.p2p.strLoginName.isEmpty() && c.p2p.strPassword.isEmpty();
         }},
        {"alarm all off",
         [](const CONFIG_INFO& c) {
             return !c.alarm.bSound && c.alarm.strSoundFile.isEmpty() && !c.alarm.bPopDialog
                 && !c.alarm.bPopEmap && c.alarm.nWindowsCount == 0 && !c.alarm.bAcceptAll;
         }},
        {"time check midnight, off",
         [](const CONFIG_INFO& c) { return c.timeCheck.nCheckBits == 0 && c.timeCheck.checkTime == QTime(0, 0, 0); }},
        {"storage limits",
         [](const CONFIG_INFO& c) {
             const STORAGE_CONFIG& s = c.storage;
             return s.strPicturePath.isEmpty() && s.strBackupRecordPath.isEmpty() && s.nMinFreeSpaceMiB == 1
                 && s.nManualPackMinutes == 0 && s.nCaptureFormat == 0 && s.nRecordType == 0 && !s.bOverwrite
                 && s.nTimedPackMinutes == 15 && !s.bTimedOverwrite;
         }},
        {"log days 0", [](const CONFIG_INFO& c) { return c.logKeep.nAlarmLogDays == 0 && c.logKeep.nSystemLogDays == 0; }},
    };
    // All rows look at this one object. It is const, so no row can influence another.
    const CONFIG_INFO info;
    for (const InitialCase& row : cases)
        EXPECT_TRUE(row.holds(info)) << row.name;
}

TEST(ConfigInfoTest, InitBasicResetsLanguageAndFlagsOnly)
{
    CONFIG_INFO info;
    info.strLanguage = "Deutsch";
    info.bAutoLogin = info.bDisableCloud = true;
    // Differs from the initial 15000, so a reset that reached beyond language and flags would
    // show.
    info.ddns.nPort = 9;
    info.InitBasic();
    EXPECT_EQ(info.strLanguage, "English");
    EXPECT_FALSE(info.bAutoLogin);
    EXPECT_FALSE(info.bDisableCloud);
    EXPECT_EQ(info.ddns.nPort, 9);
}

TEST(ConfigInfoTest, GetStorageConfigKeepsCallersCaptureFormatAndRecordType)
{
    CSettingsRecord record;
    // These values differ from the initial ones, so a field that is not copied shows up in the
    // checks. Free space, for example, starts at 1 and is set to 2048.
    record.Modify([](CONFIG_INFO& c) {
        c.storage.strPicturePath = "/p";
        c.storage.strManualRecordPath = "/m";
        c.storage.strRemoteRecordPath = "/r";
        c.storage.strBackupRecordPath = "/b";
        c.storage.nMinFreeSpaceMiB = 2048;
        c.storage.nManualPackMinutes = 30;
        c.storage.nCaptureFormat = 1;
        c.storage.nRecordType = 1;
        c.storage.bOverwrite = true;
        c.storage.nTimedPackMinutes = 20;
        c.storage.bTimedOverwrite = true;
    });
    STORAGE_CONFIG out;
    // 7 is neither the initial 0 nor the 1 held by the record, so it proves that the caller's
    // value was kept.
    out.nCaptureFormat = 7;
    EXPECT_EQ(record.GetStorageConfig(&out), 0);
    EXPECT_EQ(out.strPicturePath, "/p");
    EXPECT_EQ(out.strManualRecordPath, "/m");
    EXPECT_EQ(out.strRemoteRecordPath, "/r");
    EXPECT_EQ(out.strBackupRecordPath, "/b");
    EXPECT_EQ(out.nMinFreeSpaceMiB, 2048);
    EXPECT_EQ(out.nManualPackMinutes, 30);
    EXPECT_TRUE(out.bOverwrite);
    EXPECT_EQ(out.nTimedPackMinutes, 20);
    EXPECT_TRUE(out.bTimedOverwrite);
    EXPECT_EQ(out.nCaptureFormat, 7);
    // The record holds 1, and the 0 here is what the caller's structure started with.
    EXPECT_EQ(out.nRecordType, 0);
}

}  // namespace
