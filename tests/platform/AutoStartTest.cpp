// The autostart entry: the Exec argument's quoting, and writing and removing the entry under a
// configuration folder of the test's own.
#include "platform/AutoStart.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

TEST(AutoStartTest, ExecArgumentIsQuotedForTheEntry)
{
    struct Row {
        const char* path;
        const char* quoted;
    };
    // Escaping happens twice, as the desktop entry rules ask: first for the quoted argument, then
    // for the string value that holds it. So a double quote comes out as two backslashes and the
    // quote, and a single backslash as four. A percent sign is doubled because a lone one would
    // start a field code, and a newline becomes a backslash and an n.
    const Row rows[] = {
        {"/opt/t/bin/Tavren3", "\"/opt/t/bin/Tavren3\""},
        {"/opt/my apps/Tavren3", "\"/opt/my apps/Tavren3\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$b", "\"/a\\\\$b\""},
        {"/a`b", "\"/a\\\\`b\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/a%b", "\"/a%%b\""},
        {"/a\nb", "\"/a\\nb\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::QuoteExecArgument(QString::fromUtf8(row.path)), QString::fromUtf8(row.quoted)) << row.path;
}

class AutoStartFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset variable is read as an empty string and put back as an empty one, which the XDG
        // rules treat like unset.
        m_saved = qEnvironmentVariable("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_saved.toUtf8()); }

    QString Entry() const { return m_dir.path() + QStringLiteral("/autostart/TavrenClient.desktop"); }

    // GoogleTest builds a new fixture object per test, so the tests don't see one another's
    // entries.
    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_F(AutoStartFiles, WrittenForAPathWithASpaceThenRemoved)
{
    EXPECT_EQ(platform::AutoStartEntryPath(), Entry());
    ASSERT_TRUE(platform::WriteAutoStart(QStringLiteral("/opt/my apps/bin/Tavren3")));
    QFile file(Entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my apps/bin/Tavren3\"\n")) << text.toStdString();
    file.close();

    EXPECT_TRUE(platform::RemoveAutoStart());
    EXPECT_FALSE(QFileInfo::exists(Entry()));
    // Removing an entry that is not there is no failure.
    EXPECT_TRUE(platform::RemoveAutoStart());
}

TEST_F(AutoStartFiles, AnUnwritableFolderIsReported)
{
    // A plain file takes the name of the folder the entry needs. Unlike removed permissions, this
    // also stops a test run as root.
    QFile blocker(m_dir.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(platform::WriteAutoStart(QStringLiteral("/opt/t/Tavren3")));
}

}  // namespace
