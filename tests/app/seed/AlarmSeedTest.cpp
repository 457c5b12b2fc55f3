// The seeded account that takes every device alarm as a notice.
#include "app/seed/AlarmSeed.h"

#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

TEST(AlarmSeedTest, TheAccountAcceptsEveryAlarmAndKeepsItsOtherSettings)
{
    coretest::TempTree tree;
    // The account has to exist first, since the alarm seeding refuses an unknown one.
    ASSERT_TRUE(seed::SeedAccount(tree.Root(), QStringLiteral("admin"), QStringLiteral("s3cret")).ok);
    // Puts an unrelated setting in the file, so that the last check can tell an added key from a
    // rewritten file.
    tree.Write(QStringLiteral("User/admin/Config.ini"), "[Basic]\nRecoverPreview=true\n");
    ASSERT_TRUE(seed::SeedAcceptAlarms(tree.Root(), QStringLiteral("admin")).ok);
    const QSettings config(tree.Path(QStringLiteral("User/admin/Config.ini")), QSettings::IniFormat);
    EXPECT_TRUE(settings::ReadFlag(config, settings::key::kAlarmAcceptAll));
    EXPECT_TRUE(settings::ReadFlag(config, settings::key::kRecoverPreview));
}

TEST(AlarmSeedTest, RefusesAnUnknownAccount)
{
    coretest::TempTree tree;
    EXPECT_FALSE(seed::SeedAcceptAlarms(tree.Root(), QStringLiteral("nobody")).ok);
    // A refusal must leave no trace, or a later run would find a settings file for an account that
    // does not exist.
    EXPECT_FALSE(QFile::exists(tree.Path(QStringLiteral("User/nobody/Config.ini"))));
}

}  // namespace
