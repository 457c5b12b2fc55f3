// The staged seeding tool on the console: its own line only, unless the debug output is asked for.
#include "platform/DebugOutput.h"
#include "tests/app/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs the staged tavren-seed program twice as a child process, once with the debug variable unset
// and once with it set to 1, and compares what it prints. Each run gets a new temporary tree
// holding a two-device configuration and a device-lines file with the same names and addresses.
// Standard output must be the same single line both times, while standard error must be empty
// unless debug output is on.
const char kConfig[] = R"(<?xml version="1.0"?>
<DevSim>
  <Device name="Gate" family="GT" ip="127.0.1.1" user="admin" password="pw1"><Channels count="1"/></Device>
  <Device name="Yard" family="KLW" ip="127.0.1.2" user="op" password="pw2"><Channels count="4"/></Device>
</DevSim>
)";

TEST(SeedConsole, OwnLineOnlyUnlessDebugOutputIsAskedFor)
{
    struct Row {
        const char* debug;  // TAVREN_DEBUG, null for unset
        bool debugLines;
    };
    for (const Row& row : {Row{nullptr, false}, Row{"1", true}}) {
        SCOPED_TRACE(row.debug ? row.debug : "(unset)");
        coretest::TempTree tree;
        QDir(tree.Root()).mkpath(QStringLiteral("User"));
        const QString config = tree.Write(QStringLiteral("devsim.xml"), kConfig);
        const QString lines = tree.Write(QStringLiteral("devices.txt"), "device Gate 127.0.1.1 40001\ndevice Yard 127.0.1.2 40002\n");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the environment of the test process, so a value set there would turn
        // the unset row into a debug run.
        environment.remove(QLatin1String(platform::kDebugOutputVariable));
        if (row.debug)
            environment.insert(QLatin1String(platform::kDebugOutputVariable), QLatin1String(row.debug));
        QProcess seed;
        seed.setProcessEnvironment(environment);
        seed.start(qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/tavren-seed"),
                   {QStringLiteral("--run-tree"), tree.Root(), QStringLiteral("--devsim-config"), config,
                    QStringLiteral("--device-lines"), lines});
        seed.write("s3cret\n");
        // The pending line is still written before the channel closes. The tool then sees end of
        // input instead of waiting for more.
        seed.closeWriteChannel();
        ASSERT_TRUE(seed.waitForFinished(30000));
        EXPECT_EQ(seed.exitCode(), 0);

        EXPECT_EQ(seed.readAllStandardOutput(), QByteArray("tavren-seed: account admin created with 2 device(s)\n"));
        const QByteArray errors = seed.readAllStandardError();
        if (row.debugLines)
            EXPECT_TRUE(errors.contains("SaveSoon XMLDevinfo change the m_bInfoChange=true\n")) << errors.toStdString();
        else
            EXPECT_EQ(errors, QByteArray()) << errors.toStdString();
    }
}

}  // namespace
