// The user pages' plain rules and the confined removal of a user's folder.
#include "app/core/util/PasswordCodec.h"
#include "app/system/users/UserConstants.h"
#include "app/system/users/UserFolderRemoval.h"
#include "app/system/users/UserRules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Stands in for the translation by cutting the five characters of the "User." prefix from the key.
const users::Translator kTr = [](const char* key) { return QString::fromUtf8(key).mid(5); };

TEST(UserRulesTest, RightsText)
{
    struct Row {
        int mask;
        const char* text;
    };
    // Bits above the lowest eight are ignored, as 0x100 shows. From 0x10 upwards the rights bring
    // their own separator, a comma for 0x10 and a space for the later ones, so a text that starts
    // with one of them starts with that separator.
    const Row rows[] = {
        {0x1F, "MonitorPlan Playback PTZCtrl BackUp,Device Manage"},
        {0x10, ",Device Manage"},
        {0x00, ""},
        {0x100, ""},
        {0x81, "MonitorPlan E-map"},
        {0xE0, " Decode Manage Alarm Link E-map"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(users::RightsText(row.mask, kTr), QString::fromUtf8(row.text)) << row.mask;
}

TEST(UserRulesTest, RightsMaskPutsEachButtonInItsBit)
{
    std::array<bool, 8> checked{};
    EXPECT_EQ(users::RightsMask(checked), 0);
    checked[0] = true;
    checked[7] = true;
    // The button's index is its bit number: index 0 gives 0x01 and index 7 gives 0x80, together
    // 0x81.
    EXPECT_EQ(users::RightsMask(checked), 0x81);
    checked.fill(true);
    EXPECT_EQ(users::RightsMask(checked), 0xFF);
}

TEST(UserRulesTest, NewUserChecksInOrder)
{
    // One byte over the limit of 95.
    const QString longPassword(96, QLatin1Char('p'));
    struct Row {
        QString password, confirm, name;
        bool taken;
        const char* refused;
    };
    // The first row breaks several rules at once and must report the differing passwords; the
    // third is both empty and marked as taken and must report the name. A name of 64 characters
    // counts as missing while 63 are accepted, and the last row sits at both limits.
    const Row rows[] = {
        {"a", "b", "", true, users::kPasswordWrongKey},
        {longPassword, longPassword, "bob", false, kPasswordTooLongKey},
        {"", "", "", true, users::kNameMissingKey},
        {"", "", QString(64, QLatin1Char('n')), false, users::kNameMissingKey},
        {"", "", "..", false, users::kNameMissingKey},
        {"", "", "a/b", false, users::kNameMissingKey},
        {"x", "x", "bob", true, users::kUserExistsKey},
        {"", "", "bob", false, nullptr},
        {QString(95, QLatin1Char('p')), QString(95, QLatin1Char('p')), QString(63, QLatin1Char('n')), false, nullptr},
    };
    for (const Row& row : rows) {
        const char* refused = users::CheckNewUser(row.password, row.confirm, row.name, row.taken);
        // Null means accepted. It is turned into a readable word so that both sides compare as
        // text and a failure prints clearly.
        EXPECT_EQ(QString::fromUtf8(refused ? refused : "ok"), QString::fromUtf8(row.refused ? row.refused : "ok"))
            << row.name.toStdString();
    }
}

TEST(UserRulesTest, ModifiedPasswords)
{
    // Two empty fields mean that the user left the password alone. Anything typed makes it a new
    // password, which then goes through CheckPassword.
    EXPECT_TRUE(users::KeepsPassword(QString(), QString()));
    EXPECT_FALSE(users::KeepsPassword(QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_EQ(users::CheckPassword(QStringLiteral("a"), QStringLiteral("a")), nullptr);
    EXPECT_STREQ(users::CheckPassword(QStringLiteral("a"), QString()), users::kPasswordWrongKey);
    // 32 three-byte characters: 96 bytes, one more than the codec reads back.
    const QString wide(32, QChar(0x4E2D));
    EXPECT_STREQ(users::CheckPassword(wide, wide), kPasswordTooLongKey);
    // At the limit with multi-byte text: 31 three-byte characters and two letters are 95 bytes.
    const QString edge = QString(31, QChar(0x4E2D)) + QStringLiteral("ab");
    EXPECT_EQ(users::CheckPassword(edge, edge), nullptr);
}

TEST(UserRulesTest, PicturePathAndLogText)
{
    // A path may have up to 255 characters; 256 is the first length refused.
    EXPECT_TRUE(users::PicturePathFits(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(users::PicturePathFits(QString(256, QLatin1Char('a'))));
    // The two parts are joined as they are, so a wanted space has to be part of the first text.
    EXPECT_EQ(users::LogText(QStringLiteral("Added "), QStringLiteral("bob")), QStringLiteral("Added bob"));
}

// Builds a small users' root in a temporary folder, with a folder beside it that no removal may
// touch. The rules are called directly, without a page or data center.
class UserFolderRemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + QStringLiteral("/User");
        QDir().mkpath(root + QStringLiteral("/admin"));
        QDir().mkpath(root + QStringLiteral("/bob"));
        QDir().mkpath(dir.path() + QStringLiteral("/outside"));
        Write(dir.path() + QStringLiteral("/outside/keep.txt"));
    }

    // Creates missing parent folders first, so a test can name a deeply nested file in one call.
    static void Write(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(UserFolderRemovalTest, OnlyTheEntrysOwnFolderBelowTheRoot)
{
    // A link inside the root whose target lies outside it. Its name is harmless, so it has to be
    // refused for being a link.
    QFile::link(dir.path() + QStringLiteral("/outside"), root + QStringLiteral("/linked"));
    struct Row {
        const char* card;
        const char* listed;
        bool allowed;
    };
    // Card and list entry must agree, which refuses bob against bobby. The administrator's folder
    // is refused in any case of letters. A plain name whose folder no longer exists is allowed, so
    // that such an entry can still be removed.
    const Row rows[] = {
        {"bob", "bob", true},          {"", "", false},           {"..", "..", false},
        {"../admin", "../admin", false}, {"a/b", "a/b", false},   {"bob", "bobby", false},
        {"admin", "admin", false},     {"ADMIN", "ADMIN", false}, {"linked", "linked", false},
        {"gone", "gone", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(users::MayRemoveUserFolder(root, QString::fromUtf8(row.card), QString::fromUtf8(row.listed),
                                             QStringLiteral("admin")),
                  row.allowed)
            << row.card;
}

TEST_F(UserFolderRemovalTest, RemovesHiddenReadOnlyAndNestedEntriesButNotLinkTargets)
{
    const QString bob = root + QStringLiteral("/bob");
    Write(bob + QStringLiteral("/.hidden"));
    Write(bob + QStringLiteral("/deep/er/file.xml"));
    Write(bob + QStringLiteral("/readonly.xml"));
    // Permissions are taken away after the files are written, since Write could not create them
    // otherwise.
    QFile::setPermissions(bob + QStringLiteral("/readonly.xml"), QFile::ReadOwner);
    // On Unix, entries can't be removed from a folder that lacks write permission, so the deletion
    // has to restore it before it can empty this one.
    QFile::setPermissions(bob + QStringLiteral("/deep/er"), QFile::ReadOwner | QFile::ExeOwner);
    QFile::link(dir.path() + QStringLiteral("/outside"), bob + QStringLiteral("/out"));
    QFile::link(dir.path() + QStringLiteral("/outside/keep.txt"), bob + QStringLiteral("/keep"));
    // The target is made read-only so that a permission change made through the link would show in
    // the check below.
    QFile::setPermissions(dir.path() + QStringLiteral("/outside/keep.txt"), QFile::ReadOwner);

    EXPECT_TRUE(users::DeleteDirectory(bob));
    EXPECT_FALSE(QFileInfo::exists(bob));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/outside/keep.txt")));
    // The link's target was neither followed nor made writable.
    EXPECT_EQ(QFile::permissions(dir.path() + QStringLiteral("/outside/keep.txt")) & QFile::WriteOwner, 0);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/admin")));
    // A folder that does not exist counts as deleted, so removing it reports success.
    EXPECT_TRUE(users::DeleteDirectory(root + QStringLiteral("/never")));
}

}  // namespace
