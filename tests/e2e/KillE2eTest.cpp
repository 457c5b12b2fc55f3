// The staged program killed with SIGKILL while it saves, TAVREN_KILL_STAGED_ROUNDS times (3 unless
// set) per save: the settings page's OK after a changed timed pack interval, and the e-map
// editor's save after a picture was added. The kill lands at a random moment around the save.
// After each kill every file of the account reads back with the program's own readers and holds
// the old or the new content, the log database passes SQLite's integrity check, and the next
// start logs in again.
#include "tests/e2e/E2eRun.h"
#include "tests/e2e/EmapEditorSteps.h"
#include "tests/kill/SaveKinds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kExitDeadlineMs = 30000;
// The kill lands this long, at most, after the click on OK; the save itself takes milliseconds.
constexpr int kMaxKillDelayMs = 150;
// The tab row, the business and system tabs, the basic section's title, the timed pack interval once that
// section is closed, and OK in the bottom bar.
const QRect kTabRow(1, 45, 690, 14);
constexpr int kCaptionGap = 10;
constexpr int kSystemTab = 5;
constexpr int kBusinessTab = 4;
const QPoint kBasicTitle(58, 82);
const QPoint kTimedPackField(205, 554);
const QPoint kOkButton(843, 655);
const char* const kIntervalKey = "Storage/TimePackInterval";

// Waits a random while after the click that saves, kills the program, and ends the backup program
// it started, which outlives it (the next round's program starts its own).
void KillAfter(e2e::E2eRun& run, QProcess* program, int ms)
{
    run.Pause(ms);
    ::kill(static_cast<pid_t>(program->processId()), SIGKILL);
    ASSERT_TRUE(program->waitForFinished(kExitDeadlineMs));
    run.EndProgramsInTree();
}

void ExpectAccountSound(const QString& root, const QStringList& files)
{
    for (const QString& file : files) {
        QString why;
        EXPECT_TRUE(killtest::ReadsBack(root, file, &why)) << why.toStdString();
    }
    QString why;
    EXPECT_TRUE(killtest::LogDatabaseSound(root, QStringLiteral("admin"), &why)) << why.toStdString();
}

QByteArray ReadFile(const QString& path, bool* exists = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (exists != nullptr)
        *exists = opened;
    return opened ? file.readAll() : QByteArray();
}

// Starts the program, logs the administrator in and opens tab `tab` of the main window.
void LogInOnTab(e2e::E2eRun& run, int tab, e2e::XWindow* main, QProcess** program)
{
    QString error;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("secret1"), main, &error, program))
        << error.toStdString();
    run.Pause(1500);
    const QRect row = kTabRow.translated(main->geometry.topLeft());
    const std::vector<QRect> tabs = e2e::CaptionRuns(run.Screenshot(), row, kCaptionGap);
    ASSERT_GT(static_cast<int>(tabs.size()), tab);
    ASSERT_TRUE(run.Click(tabs[static_cast<size_t>(tab)].center()));
    run.Pause(1000);
}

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
        LogInOnTab(run, kSystemTab, &main, &program);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kBasicTitle));
        run.Pause(300);
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kTimedPackField));
        const int value = 25 + 5 * (round % 8);
        ASSERT_TRUE(run.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(run.Type(QString::number(value)));
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kOkButton));
        KillAfter(run, program, delay(random));
        if (HasFatalFailure())
            return;
        ExpectAccountSound(root, files);
        const int now = QSettings(run.UserConfig(QStringLiteral("admin")), QSettings::IniFormat).value(kIntervalKey, -1).toInt();
        EXPECT_TRUE(now == previous || now == value) << "interval " << now << ", old " << previous << ", new " << value;
        newFound += now == value && now != previous ? 1 : 0;
        previous = now;
    }
    std::printf("kill staged settings rounds=%d new-content=%d old-content=%d\n", rounds, newFound, rounds - newFound);
}

TEST(KillE2e, EmapSaveKilledWhileSavingLeavesWholeFiles)
{
    using namespace e2e::emapeditor;
    e2e::E2eRun run(QStringLiteral("kill-emap"));
    QString error;
    ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("secret1"), &error)) << error.toStdString();
    const QString root = run.RunTree();
    const QString mapFile = root + QStringLiteral("/User/admin/maps/map.info");
    const QString plan = root + QStringLiteral("/plans/plan.png");
    ASSERT_TRUE(e2e::WritePlan(plan));
    const QByteArray planBytes = ReadFile(plan);
    std::mt19937 random(0xe3a9);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMs);
    bool hadFile = false;
    QByteArray previous = ReadFile(mapFile, &hadFile);
    int newFound = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        e2e::XWindow main;
        QProcess* program = nullptr;
        LogInOnTab(run, kBusinessTab, &main, &program);
        if (HasFatalFailure())
            return;
        const QPoint at = main.geometry.topLeft();
        ASSERT_TRUE(run.Click(at + kEmapItem));
        run.Pause(1500);
        const QString name = QStringLiteral("Floor%1").arg(round);
        e2e::AddPicture(run, at, plan, name);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run.Click(at + kSaveButton));
        KillAfter(run, program, delay(random));
        if (HasFatalFailure())
            return;

        bool has = false;
        const QByteArray now = ReadFile(mapFile, &has);
        if (has || hadFile)
            ExpectAccountSound(root, {QStringLiteral("User/admin/maps/map.info")});
        const bool isNew = has && now.contains(QStringLiteral("name=\"%1\"").arg(name).toUtf8());
        EXPECT_TRUE((has == hadFile && now == previous) || isNew) << "map.info holds neither version";
        newFound += isNew ? 1 : 0;
        // The picture dialog copied the plan in before the save: whole, or not there at all.
        bool copied = false;
        const QByteArray copy = ReadFile(root + QStringLiteral("/User/admin/maps/plan.png"), &copied);
        EXPECT_TRUE(!copied || copy == planBytes) << "the copied plan is not whole";
        hadFile = has;
        previous = now;
    }
    std::printf("kill staged emap rounds=%d new-content=%d old-content=%d\n", rounds, newFound, rounds - newFound);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
