// Two runs prepared side by side share nothing their programs reach, so rows may run at once.
#include "tests/e2e/E2eRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Both runs get the same name and credentials and stay alive together, so a difference between
// their values comes from the runs and not from their arguments.
TEST(E2eRun, RunsSideBySideHoldResourcesOfTheirOwn)
{
    e2e::E2eRun first(QStringLiteral("e2e-run"));
    e2e::E2eRun second(QStringLiteral("e2e-run"));
    QString error;
    ASSERT_TRUE(first.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    ASSERT_TRUE(second.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();

    struct Row {
        const char* what;
        QString first;
        QString second;
    };
    auto port = [](const simtest::Endpoint& at) { return QString::number(at.port); };
    // Ports are turned into text so that they fit one table with the paths and the display.
    std::vector<Row> rows = {
        {"run tree", first.RunTree(), second.RunTree()},
        {"home", first.Home(), second.Home()},
        {"runtime folder", first.RuntimeDir(), second.RuntimeDir()},
        {"display", first.Display(), second.Display()},
        {"backup port", QString::number(first.BackupPort()), QString::number(second.BackupPort())},
        {"devsim control port", port(first.DevsimControl()), port(second.DevsimControl())},
        {"devsim search port", port(first.DevsimSearch()), port(second.DevsimSearch())},
    };
    // The names have to agree first, because the loop looks each of the first run's names up in
    // both runs.
    ASSERT_EQ(first.DeviceNames(), second.DeviceNames());
    for (const QString& name : first.DeviceNames())
        rows.push_back({"device port", port(first.DeviceEndpoint(name)), port(second.DeviceEndpoint(name))});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty first value would still differ from a filled second one, so the inequality
        // alone would let it through.
        EXPECT_FALSE(row.first.isEmpty());
        EXPECT_NE(row.first, row.second);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Built before the tests run, because Qt classes that rely on an application object need it to
    // exist.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
