/*
 * Checks how a second start of the program passes its arguments to the running one. Pure functions
 * decide the message and whether the second start ends, while the endpoint cases use real
 * environment variables, sockets and files in temporary folders.
 */
#include "app/core/startup/HandOver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Puts a program path in front, because the functions under test take the full argument list with
// the program at index 0.
QStringList Args(std::initializer_list<const char*> rest)
{
    QStringList list{QStringLiteral("/opt/Tavren3/bin/Tavren3")};
    for (const char* a : rest)
        list << QString::fromUtf8(a);
    return list;
}

TEST(HandOverTest, SecondStartSendsAndStopsByItsArguments)
{
    struct Row {
        const char* name;
        QStringList arguments;
        QByteArray sent;
        bool stops;
    };
    // Stopping depends on the first word after the program: only an exact -Auto there lets the
    // second start go on. So "-Auto foo" continues and sends foo, while "foo -Auto" stops and
    // sends -Auto.
    const Row rows[] = {
        {"none", Args({}), "", true},
        {"file name", Args({"foo"}), "", true},
        {"-Auto", Args({"-Auto"}), "-Auto", false},
        {"-Auto foo", Args({"-Auto", "foo"}), "foo", false},
        {"-Auto -Auto", Args({"-Auto", "-Auto"}), "-Auto-Auto", false},
        {"foo -Auto", Args({"foo", "-Auto"}), "-Auto", true},
        {"-auto is not -Auto", Args({"-auto"}), "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::HandOverMessage(row.arguments), row.sent);
        EXPECT_EQ(core::MustStopAsSecondStart(true, row.arguments), row.stops);
        // Without a running instance to take over, no argument list may end the start.
        EXPECT_FALSE(core::MustStopAsSecondStart(false, row.arguments));
    }
}

TEST(HandOverTest, EndpointLiesInTheUsersRuntimeFolderElseTempWithUid)
{
    // The variable belongs to the whole process, so it is put back at the end for the tests that
    // follow.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(core::HandOverEndpoint(), runtime.path() + QStringLiteral("/Tavren3.handover"));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = core::HandOverEndpoint();
    // The temporary folder is shared between users, so the user id in the name keeps their
    // endpoints apart.
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/Tavren3.handover.") + QString::number(::getuid())))
        << fallback.toStdString();
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(HandOverTest, NoInstanceMeansNoAnswer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nothing listens at this path, so the call must return false; 50 is the time limit passed in.
    EXPECT_FALSE(core::SendHandOver(folder.filePath(QStringLiteral("none")), Args({}), 50));
}

TEST(HandOverTest, StaleEndpointFileIsReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString endpoint = folder.filePath(QStringLiteral("Tavren3.handover"));
    {
        // An ordinary file stands in for the socket file a crashed instance leaves behind, which
        // would otherwise make listening fail because the name is taken.
        QFile stale(endpoint);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    QLocalServer server;
    ASSERT_TRUE(core::ListenForHandOver(server, endpoint));
    EXPECT_TRUE(server.isListening());
    // Owner-only: no access for group or others.
    EXPECT_EQ(QFile::permissions(endpoint) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                              QFile::WriteGroup), 0);
}

}  // namespace
