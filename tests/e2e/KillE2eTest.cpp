// The staged program killed with SIGKILL while it saves: the administrator changes the timed pack
// interval on the system page and presses OK, and the program is killed at a random moment
// around that save, TAVREN_KILL_STAGED_ROUNDS times (3 unless set). After each kill every file of
// the account reads back with the program's own readers, the interval is the old or the new one,
// the log database passes SQLite's integrity check, and the next start logs in again.
#include "tests/e2e/E2eRun.h"
#include "tests/kill/SaveKinds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kExitDeadlineMs = 30000;
// The kill lands this long, at most, after the click on OK; the save itself takes milliseconds.
constexpr int kMaxKillDelayMs = 150;
// The tab row, the system tab, the basic section's title, the timed pack interval once that
// section is closed, and OK in the bottom bar.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
constexpr int kSystemTab = 5;
const QPoint kBasicTitle(58, 82);
const QPoint kTimedPackField(205, 554);
const QPoint kOkButton(843, 655);
const char* const kIntervalKey = "Storage/TimePackInterval";

int Rounds()
{
    const char* text = std::getenv("TAVREN_KILL_STAGED_ROUNDS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 3;
}

TEST(KillE2e, SettingsOkKilledWhileSavingLeavesWholeFiles)
{
    e2e::E2eRun run(QStringLiteral("kill"));
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    const QString root = run.RunTree();
    const QStringList files = {QStringLiteral("User/Config.ini"), QStringLiteral("User/admin/Config.ini"),
                               QStringLiteral("User/admin/data.xml"), QStringLiteral("User/admin/userinfo.xml")};
    std::mt19937 random(0x6b111);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMs);
    int previous = QSettings(run.UserConfig(QStringLiteral("admin")), QSettings::IniFormat).value(kIntervalKey, -1).toInt();
    int newFound = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        e2e::XWindow main;
        QProcess* program = nullptr;
        ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), &main, &error, &program))
            << error.toStdString();
        run.Pause(1500);
        const QRect row = kTabRow.translated(main.geometry.topLeft());
        const std::vector<QRect> tabs = e2e::CaptionRuns(run.Screenshot(), row, kCaptionGap);
        ASSERT_GT(static_cast<int>(tabs.size()), kSystemTab);
        ASSERT_TRUE(run.Click(tabs[kSystemTab].center()));
        run.Pause(800);
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kBasicTitle));
        run.Pause(300);
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kTimedPackField));
        const int value = 25 + 5 * (round % 8);
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(QString::number(value)));
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kOkButton));
        run.Pause(delay(random));
        ::kill(static_cast<pid_t>(program->processId()), SIGKILL);
        ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
        // The backup program it started outlives it; the next round's program starts its own.
        run.EndProgramsInTree();

        for (const QString& file : files) {
            QString why;
            EXPECT_TRUE(killtest::ReadsBack(root, file, &why)) << why.toStdString();
        }
        const int now = QSettings(run.UserConfig(QStringLiteral("admin")), QSettings::IniFormat).value(kIntervalKey, -1).toInt();
        EXPECT_TRUE(now == previous || now == value) << "interval " << now << ", old " << previous << ", new " << value;
        newFound += now == value && now != previous ? 1 : 0;
        previous = now;
        QString why;
        EXPECT_TRUE(killtest::LogDatabaseSound(root, QStringLiteral("admin"), &why)) << why.toStdString();
    }
    std::printf("kill staged settings rounds=%d new-content=%d old-content=%d\n", rounds, newFound, rounds - newFound);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
