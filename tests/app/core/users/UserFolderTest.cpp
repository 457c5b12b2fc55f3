// The user-folder rule: which names build a folder, and which folders are direct children of the
// users' root once links are resolved.
#include "app/core/users/UserFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each name goes through both the check and the builder, so the two cannot drift apart: a refused
// name must also give an empty path.
TEST(UserFolderTest, NamesThatBuildAFolder)
{
    struct Row {
        const char* name;
        bool allowed;
    };
    // A single dot inside a name is fine, as in a.b, but two in a row are refused even in the
    // middle, as in a..b. Separators, wildcards and control characters, 0x7F included, are refused
    // too.
    const Row rows[] = {
        {"bob", true},       {"Bob42", true},   {"a.b", true},     {"", false},        {".", false},
        {"..", false},       {"../admin", false}, {"a/b", false},  {"a\\b", false},    {"a:b", false},
        {"a*", false},       {"a?", false},     {"a\"b", false},   {"a<b", false},     {"a>b", false},
        {"a|b", false},      {"a\nb", false},   {"a..b", false},   {"\x7f", false},
    };
    for (const Row& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        EXPECT_EQ(core::IsUserFolderName(name), row.allowed) << row.name;
        EXPECT_EQ(core::BuildUserFolder(QStringLiteral("/x/User"), name),
                  row.allowed ? QStringLiteral("/x/User/") + name : QString())
            << row.name;
    }
    // A good name is not enough: without a root the result would be a path directly under the file
    // system's root.
    EXPECT_TRUE(core::BuildUserFolder(QString(), QStringLiteral("bob")).isEmpty());
}

TEST(UserFolderTest, OnlyDirectChildrenOfTheRootAfterLinks)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/User");
    // Real folders are needed, because the check resolves links on disk and cannot work on text
    // alone.
    QDir().mkpath(root + QStringLiteral("/bob/inner"));
    QDir().mkpath(dir.path() + QStringLiteral("/outside"));
    QFile::link(dir.path() + QStringLiteral("/outside"), root + QStringLiteral("/linked"));

    EXPECT_TRUE(core::IsDirectUserFolder(root, root + QStringLiteral("/bob")));
    EXPECT_FALSE(core::IsDirectUserFolder(root, root + QStringLiteral("/bob/inner")));
    EXPECT_FALSE(core::IsDirectUserFolder(root, root));
    // By its text this is a direct child of the root, but the link leads to a folder outside it.
    EXPECT_FALSE(core::IsDirectUserFolder(root, root + QStringLiteral("/linked")));
    EXPECT_FALSE(core::IsDirectUserFolder(root, root + QStringLiteral("/missing")));
    // Resolves to the root itself, which is not its own child.
    EXPECT_FALSE(core::IsDirectUserFolder(root, root + QStringLiteral("/bob/..")));
}

}  // namespace
