// The settings page's plain rules: the record shown as widget values and copied back with its
// change flags, the address split, and the restart question's exact text.
#include "app/system/RestartPrompt.h"
#include "app/system/SettingsForm.h"
#include "app/system/SystemConstants.h"

#include <gtest/gtest.h>

namespace {

// The brackets tell a translated text from a raw key, so a key that skipped the translator would
// fail the comparison.
QString Key(const char* key)
{
    return QStringLiteral("<") + QLatin1String(key) + QStringLiteral(">");
}

// Stands in for the language files, which keeps these tests free of any loaded language.
const sys::Translator kTr = [](const char* key) { return Key(key); };

TEST(SettingsFormTest, AddressSplitsAtTheFirstColon)
{
    struct Row {
        const char* text;
        const char* host;
        int port;
    };
    // Without a colon the host comes out empty, not as the whole text. The port text must be a
    // number as a whole: "12x" gives 0 and not 12, and "a:b:c" leaves "b:c", which also gives 0.
    const Row rows[] = {
        {"host:8000", "host", 8000}, {"host:", "host", 0}, {":80", "", 0}, {"host", "", 0},
        {"", "", 0},                 {"a:b:c", "a", 0},    {"h:12x", "h", 0},
    };
    for (const Row& row : rows) {
        // Both outputs start with values that no row expects, which shows that SplitAddress
        // overwrites them even when it finds nothing.
        QString host = QStringLiteral("old");
        int port = 99;
        sys::SplitAddress(QString::fromUtf8(row.text), &host, &port);
        EXPECT_EQ(host, QString::fromUtf8(row.host)) << row.text;
        EXPECT_EQ(port, row.port) << row.text;
    }
}

TEST(SettingsFormTest, RecordValuesAreClampedIntoTheWidgetRanges)
{
    CONFIG_INFO config;
    config.alarm.nWindowsCount = 0;
    config.storage.nManualPackMinutes = 0;
    config.storage.nTimedPackMinutes = 500;
    // The record counts in MiB and the form in GiB. One MiB is less than a whole GiB, so the form
    // shows its minimum of 1, which is written back as 1024.
    config.storage.nMinFreeSpaceMiB = 1;
    config.logKeep.nAlarmLogDays = 1000;
    config.logKeep.nSystemLogDays = 0;
    const sys::SETTINGS_FORM form = sys::FormFromConfig(config);
    EXPECT_EQ(form.windowCount, 1);
    EXPECT_EQ(form.manualPack, sys::kHandPackMin);
    EXPECT_EQ(form.timedPack, sys::kTimePackMax);
    EXPECT_EQ(form.minSpaceGiB, 1);
    EXPECT_EQ(form.alarmLogDays, sys::kLogDaysMax);
    EXPECT_EQ(form.systemLogDays, sys::kLogDaysMin);

    // Stored back clamped at the next save.
    CONFIG_INFO saved = config;
    sys::ApplyForm(form, saved);
    EXPECT_EQ(saved.alarm.nWindowsCount, 1);
    EXPECT_EQ(saved.storage.nManualPackMinutes, sys::kHandPackMin);
    EXPECT_EQ(saved.storage.nTimedPackMinutes, sys::kTimePackMax);
    EXPECT_EQ(saved.storage.nMinFreeSpaceMiB, 1024);
}

TEST(SettingsFormTest, UnchangedFormChangesNothing)
{
    CONFIG_INFO config;
    config.ddns.strServer = QStringLiteral("ddns.local");
    config.ddns.nPort = 15000;
    // The limit must be a whole number of GiB for this test: 2048 becomes 2 and returns as 2048,
    // while an odd value would come back changed and count as a backup change.
    config.storage.nMinFreeSpaceMiB = 2048;
    config.storage.nTimedPackMinutes = 15;
    // Bit 0x01 switches the check on, 0x04 is the second weekday, and 0x100 lies above the bits
    // the form shows.
    config.timeCheck.nCheckBits = 0x100 | 0x04 | 0x01;
    CONFIG_INFO saved = config;
    const sys::SETTINGS_CHANGES changes = sys::ApplyForm(sys::FormFromConfig(config), saved);
    EXPECT_FALSE(changes.backup);
    EXPECT_FALSE(changes.arsp);
    EXPECT_FALSE(changes.p2p);
    EXPECT_EQ(saved.timeCheck.nCheckBits, config.timeCheck.nCheckBits);
}

TEST(SettingsFormTest, EachBackupSettingCountsAsABackupChange)
{
    // Both values pass through the form unchanged, so the edit alone can raise the flag.
    CONFIG_INFO config;
    config.storage.nMinFreeSpaceMiB = 1024;
    config.storage.nTimedPackMinutes = 15;
    const std::function<void(sys::SETTINGS_FORM&)> edits[] = {
        [](sys::SETTINGS_FORM& f) { f.backupPath = QStringLiteral("/b"); },
        [](sys::SETTINGS_FORM& f) { f.minSpaceGiB = 2; },
        [](sys::SETTINGS_FORM& f) { f.timedPack = 30; },
        [](sys::SETTINGS_FORM& f) { f.timedOverwrite = !f.timedOverwrite; },
        [](sys::SETTINGS_FORM& f) { f.jpeg = !f.jpeg; },
        [](sys::SETTINGS_FORM& f) { f.avi = !f.avi; },
    };
    // Form and record are built anew for each edit, so no flag can come from an earlier one.
    for (const auto& edit : edits) {
        sys::SETTINGS_FORM form = sys::FormFromConfig(config);
        edit(form);
        CONFIG_INFO saved = config;
        EXPECT_TRUE(sys::ApplyForm(form, saved).backup);
    }
    // The manual pack interval is not the backup program's.
    sys::SETTINGS_FORM form = sys::FormFromConfig(config);
    form.manualPack = 50;
    CONFIG_INFO saved = config;
    EXPECT_FALSE(sys::ApplyForm(form, saved).backup);
}

TEST(SettingsFormTest, ServerChangesAreStoredSplit)
{
    CONFIG_INFO config;
    config.p2p.strServer = QStringLiteral("p2p.local");
    config.p2p.nPort = 8000;
    config.p2p.strPassword = QStringLiteral("key");
    sys::SETTINGS_FORM form = sys::FormFromConfig(config);
    EXPECT_EQ(form.p2pAddress, QStringLiteral("p2p.local:8000"));
    form.arspAddress = QStringLiteral("ddns.example:");
    form.p2pKey = QStringLiteral("new key");
    // The same record is the old state and the target, so ApplyForm has to compare a value before
    // it overwrites it.
    const sys::SETTINGS_CHANGES changes = sys::ApplyForm(form, config);
    EXPECT_TRUE(changes.arsp);
    // Only the key was edited, and that is enough to report the change although the address stayed
    // the same.
    EXPECT_TRUE(changes.p2p);
    EXPECT_EQ(config.ddns.strServer, QStringLiteral("ddns.example"));
    EXPECT_EQ(config.ddns.nPort, 0);
    EXPECT_EQ(config.p2p.strServer, QStringLiteral("p2p.local"));
    EXPECT_EQ(config.p2p.strPassword, QStringLiteral("new key"));
}

TEST(SettingsFormTest, CheckWordKeepsItsHighBitsAndDays)
{
    CONFIG_INFO config;
    // Weekday n is held in bit 2 << n, so 0x02 is day 0 and 0x80 is day 6. The word starts as
    // 0x383. Clearing the check removes 0x01 and day 2 adds 0x08, giving 0x38A with the upper
    // 0x300 untouched. Days are stored even while the check is off.
    config.timeCheck.nCheckBits = 0x300 | 0x02 | 0x80 | 0x01;
    sys::SETTINGS_FORM form = sys::FormFromConfig(config);
    EXPECT_TRUE(form.checkTime);
    EXPECT_TRUE(form.weekdays[0]);
    EXPECT_TRUE(form.weekdays[6]);
    form.checkTime = false;
    form.weekdays[2] = true;
    sys::ApplyForm(form, config);
    EXPECT_EQ(config.timeCheck.nCheckBits, 0x300 | 0x02 | 0x08 | 0x80);
}

TEST(RestartPromptTest, ItemsAreNumberedWithTheirOwnSpacing)
{
    struct Row {
        bool language, arsp, p2p;
        QString items;
    };
    // The language line is indented by two spaces and the server lines by one. Numbers are given
    // only to the items present, so the P2P item is 1, 2 or 3 depending on what stands before it.
    const Row rows[] = {
        {false, false, false, QString()},
        {true, false, false, QStringLiteral("\n  1.") + Key(sys::kLanguageItemKey)},
        {false, false, true, QStringLiteral("\n 1.") + Key(sys::kP2pItemKey)},
        {true, false, true, QStringLiteral("\n  1.") + Key(sys::kLanguageItemKey) + QStringLiteral("\n 2.") + Key(sys::kP2pItemKey)},
        {true, true, true,
         QStringLiteral("\n  1.") + Key(sys::kLanguageItemKey) + QStringLiteral("\n 2.") + Key(sys::kArspItemKey) +
             QStringLiteral("\n 3.") + Key(sys::kP2pItemKey)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sys::RestartItems(kTr, row.language, row.arsp, row.p2p), row.items);
    EXPECT_EQ(sys::RestartQuestion(kTr, QStringLiteral("\n  1.x")),
              Key(sys::kRestartHeaderKey) + QStringLiteral("\n  1.x\n") + Key(sys::kRestartQuestionKey));
}

TEST(RestartPromptTest, ATranslationWithPlaceholdersStaysAsItIs)
{
    // Building the line with chained QString::arg calls could take the %1 inside the translation
    // for a place to fill. The text has to come through unchanged.
    const sys::Translator tr = [](const char*) { return QStringLiteral("%1 and %2"); };
    EXPECT_EQ(sys::RestartItems(tr, true, false, false), QStringLiteral("\n  1.%1 and %2"));
}

}  // namespace
