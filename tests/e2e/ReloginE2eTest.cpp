// Long sessions of the staged program on devsim, under Xvfb, with real X input: a user whose saved
// layout puts the recorder's 16 channels in 16 live windows logs out through the user menu and in
// again many times, the program sampled from /proc after each login; then the program is closed
// with the backup program running, and the time to its exit is measured over several runs.
// TAVREN_RELOGIN_CYCLES and TAVREN_SHUTDOWN_RUNS raise the counts for a full run.
#include "tests/e2e/E2eRun.h"
#include "tests/support/ProcessSampler.h"

#include "app/core/DataCenter.h"
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/mainwnd/preview/PreviewFile.h"
#include "app/mainwnd/preview/PreviewSession.h"
#include "app/seed/PreviewSeed.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWindowDeadlineMs = 30000;
constexpr int kVideoDeadlineMs = 90000;
constexpr int kDefaultCycles = 10;
constexpr int kDefaultShutdownRuns = 3;
constexpr int kShutdownLimitMs = 5000;
constexpr int kPollMs = 20;
// devsim's own end, a guard against a test that dies: a minute per cycle or run and five to start.
constexpr int kDevsimBaseSeconds = 300;
constexpr int kDevsimSecondsPerRound = 60;
const QSize kLoginSize(428, 308);
const QSize kMainSize(1010, 700);
const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("secret1");
const QString kRecorder = QStringLiteral("SK-NVR-Hall");
constexpr int kWindows = 16;
constexpr int kColumns = 4;
constexpr int kMainStream = 1;
// Places inside the main window: the user menu and its first entry (LoginOut), the close button.
const QPoint kKeyMenu(922, 11);
const QPoint kLogoutEntry(30, 10);
const QPoint kCloseButton(997, 11);
// The grid of the display: right of the panel, above the grid's toolbar.
const QRect kGridArea(222, 64, 784, 566);

// Samples are taken once every device is connected and 16 windows play, so the program's own
// threads and connections are the same set every cycle; workers of Qt's thread pools are left out
// of the counts (`LastingThreads`). The slack covers what lives only for a moment and may meet the
// sample: a file being read or written (the CPU meter's /proc/stat, the log database's journal
// while an alarm of the devices is logged) and a short-lived helper thread. Inherited descriptors or
// threads left running would grow past it cycle by cycle.
constexpr int kThreadSlack = 1;
constexpr int kDescriptorSlack = 2;
// Resident memory of the last quarter of the cycles against the second quarter.
constexpr double kResidentGrowth = 0.05;

int FromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The middle of a cell of the 4 x 4 grid, inside its border, title and message lines.
QRect TileCore(const QRect& main, int window)
{
    const QRect grid = kGridArea.translated(main.topLeft());
    const int w = grid.width() / kColumns;
    const int h = grid.height() / kColumns;
    const QRect cell(grid.left() + (window % kColumns) * w, grid.top() + (window / kColumns) * h, w, h);
    return QRect(cell.left() + w / 4, cell.top() + h / 4, w / 2, h / 2);
}

// The saved layout of the account: the recorder's 16 channels in windows 0-15, restored at login.
QString SeedSixteenWindows(const QString& runTree)
{
    // Switches the account's layout restore on; the layout itself is written again below.
    const seed::SeedResult flag = seed::SeedPreview(runTree, kUser, {0});
    if (!flag.ok)
        return flag.error;
    CDataCenter center;
    seed::LoadAccountDevices(center, runTree, kUser);
    int recorder = -1;
    for (DEVICE_INFO* device = center.FirstDevice(); device != nullptr; device = center.NextDevice()) {
        if (QString::fromUtf8(device->DevName) == kRecorder)
            recorder = device->ID;
        device->Release();
    }
    if (recorder < 0)
        return QStringLiteral("the recorder is not seeded");
    preview::SavedLayout layout;
    layout.screenNumber = kWindows;
    for (int window = 0; window < kWindows; ++window) {
        preview::SavedWnd wnd;
        wnd.wndNo = window;
        wnd.realPlayType = kMainStream;
        wnd.devId = recorder;
        wnd.channelNo = window;
        wnd.playStatus = preview::kPlaying;
        layout.windows.push_back(wnd);
    }
    const QString path = preview::LayoutPath(QDir(runTree).absoluteFilePath(QStringLiteral("User/") + kUser));
    return preview::WriteLayout(path, layout) ? QString() : QStringLiteral("cannot write ") + path;
}

struct CycleSample {
    int cycle;
    testsupport::ProcessSample sample;
    int Threads() const { return sample.LastingThreads(); }
    int Descriptors() const { return sample.LastingDescriptors(); }
};

double MeanResident(const std::vector<CycleSample>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i].sample.residentKb);
    return to > from ? sum / double(to - from) : 0.0;
}

class ReloginE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Long enough for every cycle or run of the test, however many are asked for.
        const int rounds = std::max(FromEnvironment("TAVREN_RELOGIN_CYCLES", kDefaultCycles),
                                    FromEnvironment("TAVREN_SHUTDOWN_RUNS", kDefaultShutdownRuns));
        run.SetDevsimLifetime(kDevsimBaseSeconds + rounds * kDevsimSecondsPerRound);
        QString error;
        ASSERT_TRUE(run.Prepare(kUser, kPassword, &error)) << error.toStdString();
        const QString seeded = SeedSixteenWindows(run.RunTree());
        ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
    }

    void Pause(int ms)
    {
        run.WaitUntil([] { return false; }, ms);
    }

    int RecorderStat(const QString& key)
    {
        const QString line = run.DevsimCommand(QStringLiteral("stats ") + kRecorder);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(" %1=(\\d+)").arg(key)).match(line);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // The running programs of the run tree whose file is bin/<name>.
    std::vector<qint64> Running(const QString& name)
    {
        std::vector<qint64> found;
        for (qint64 pid : run.ProgramsInTree()) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QStringLiteral("/bin/") + name))
                found.push_back(pid);
        }
        return found;
    }

    // The recorder streams to all 16 windows and every tile of the grid shows moving video.
    bool SixteenWindowsPlay(const QRect& main, const QString& name)
    {
        std::vector<QRect> tiles;
        for (int window = 0; window < kWindows; ++window)
            tiles.push_back(TileCore(main, window));
        const bool playing = run.WaitForMovingTiles(tiles, kVideoDeadlineMs, [&] {
            return RecorderStat(QStringLiteral("streams")) == kWindows;
        });
        if (!playing)
            run.SaveScreenshot(name);
        return playing;
    }

    // Every device that the program logs in to (the YOKO camera's adapter opens connections only
    // for streams) has a connection of the program again.
    bool DevicesConnected()
    {
        const QRegularExpression numbers(QStringLiteral("logins=(\\d+) .* sessions=(\\d+)"));
        return run.WaitUntil(
            [&] {
                for (const QString& device : run.DeviceNames()) {
                    const QRegularExpressionMatch match = numbers.match(run.DevsimCommand(QStringLiteral("stats ") + device));
                    if (!match.hasMatch() || (match.captured(1).toInt() > 0 && match.captured(2).toInt() == 0))
                        return false;
                }
                return true;
            },
            kVideoDeadlineMs);
    }

    // Every device's counters, for a failure message.
    std::string AllStats()
    {
        std::string all;
        for (const QString& device : run.DeviceNames())
            all += device.toStdString() + " " + run.DevsimCommand(QStringLiteral("stats ") + device).toStdString() + "; ";
        return all;
    }

    // The program of the session, alone in the run tree with one backup program.
    qint64 SessionProgram()
    {
        qint64 pid = -1;
        run.WaitUntil(
            [&] {
                const std::vector<qint64> programs = Running(QStringLiteral("Tavren3"));
                if (programs.size() != 1 || Running(QStringLiteral("Halcor3")).size() != 1)
                    return false;
                pid = programs.front();
                return true;
            },
            kWindowDeadlineMs);
        return pid;
    }

    // The prompt that the last action raised: a window of neither the main window's size nor the
    // screen's.
    bool WaitForPrompt(e2e::XWindow* prompt)
    {
        const bool shown = run.WaitUntil(
            [&] {
                for (const e2e::XWindow& window : run.VisibleWindows()) {
                    if (window.geometry.size() != kMainSize && window.geometry.width() > 100 &&
                        window.geometry.width() < e2e::kScreenWidth && window.geometry.height() > 60) {
                        *prompt = window;
                        return true;
                    }
                }
                return false;
            },
            kWindowDeadlineMs);
        // Once settled, it takes the focus.
        if (shown) {
            Pause(500);
            run.Click(prompt->geometry.center());
        }
        return shown;
    }

    e2e::E2eRun run{QStringLiteral("relogin")};
};

TEST_F(ReloginE2e, LogoutAndLoginAgainKeepThreadsDescriptorsAndMemoryLevel)
{
    const int cycles = FromEnvironment("TAVREN_RELOGIN_CYCLES", kDefaultCycles);
    e2e::XWindow main;
    QString error;
    QProcess* first = nullptr;
    ASSERT_TRUE(run.LogIn(kUser, kPassword, &main, &error, &first)) << error.toStdString();
    ASSERT_TRUE(SixteenWindowsPlay(main.geometry, QStringLiteral("first-login"))) << "no moving video at the first login";
    qint64 program = SessionProgram();
    ASSERT_GT(program, 0) << "no single program with its backup program";

    std::vector<CycleSample> samples;
    QElapsedTimer clock;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        clock.start();
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kKeyMenu));
        Pause(500);
        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kKeyMenu + kLogoutEntry));
        e2e::XWindow prompt;
        ASSERT_TRUE(WaitForPrompt(&prompt)) << "cycle " << cycle << ": no logout question";
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
        if (first != nullptr) {
            // The first program is the test's child: it is reaped here.
            ASSERT_TRUE(first->waitForFinished(kWindowDeadlineMs)) << "cycle " << cycle;
            first = nullptr;
        }
        const qint64 old = program;
        ASSERT_TRUE(run.WaitUntil(
            [&] {
                const std::vector<qint64> programs = run.ProgramsInTree();
                return std::find(programs.begin(), programs.end(), old) == programs.end();
            },
            kWindowDeadlineMs))
            << "cycle " << cycle << ": the program did not end after the logout";
        // The device sees every connection of the ended session closed.
        EXPECT_TRUE(run.WaitUntil([&] { return RecorderStat(QStringLiteral("sessions")) == 0; }, kWindowDeadlineMs))
            << "cycle " << cycle << ": " << run.DevsimCommand(QStringLiteral("stats ") + kRecorder).toStdString();

        ASSERT_TRUE(run.WaitForWindow(kLoginSize, kWindowDeadlineMs)) << "cycle " << cycle << ": no login after the restart";
        ASSERT_TRUE(run.LogInAtDialog(kUser, kPassword, &main, &error)) << "cycle " << cycle << ": " << error.toStdString();
        ASSERT_TRUE(SixteenWindowsPlay(main.geometry, QStringLiteral("cycle-%1").arg(cycle)))
            << "cycle " << cycle << ": no moving video in 16 windows";
        program = SessionProgram();
        ASSERT_GT(program, 0) << "cycle " << cycle << ": no single program with its backup program";
        ASSERT_TRUE(DevicesConnected()) << "cycle " << cycle << ": not every device is connected: " << AllStats();
        const std::optional<testsupport::ProcessSample> sample = testsupport::SampleProcess(static_cast<pid_t>(program));
        ASSERT_TRUE(sample) << "cycle " << cycle;
        samples.push_back({cycle, *sample});
        const CycleSample& last = samples.back();
        std::printf("cycle %d: %.1f s threads=%d (+%d pooled) fds=%d rss=%ld kB cpu=%.1f s\n", cycle,
                    clock.elapsed() / 1000.0, last.Threads(), sample->PoolThreads(), last.Descriptors(), sample->residentKb,
                    sample->cpuSeconds);
        std::fflush(stdout);
    }
    run.SaveScreenshot(QStringLiteral("last-cycle"));

    const CycleSample& base = samples.front();
    for (const CycleSample& s : samples) {
        EXPECT_LE(s.Threads(), base.Threads() + kThreadSlack) << "cycle " << s.cycle;
        EXPECT_LE(s.Descriptors(), base.Descriptors() + kDescriptorSlack) << "cycle " << s.cycle;
    }
    if (samples.size() >= 4) {
        const size_t quarter = samples.size() / 4;
        const double second = MeanResident(samples, quarter, 2 * quarter);
        const double last = MeanResident(samples, samples.size() - quarter, samples.size());
        std::printf("resident memory: second quarter %.0f kB, last quarter %.0f kB (%+.1f%%)\n", second, last,
                    100.0 * (last - second) / second);
        EXPECT_LE(last, second * (1.0 + kResidentGrowth));
    }
}

TEST_F(ReloginE2e, CloseEndsTheProgramWithinFiveSecondsWhileTheBackupProgramRuns)
{
    const int runs = FromEnvironment("TAVREN_SHUTDOWN_RUNS", kDefaultShutdownRuns);
    std::vector<qint64> times;
    for (int attempt = 1; attempt <= runs; ++attempt) {
        e2e::XWindow main;
        QString error;
        QProcess* program = nullptr;
        ASSERT_TRUE(run.LogIn(kUser, kPassword, &main, &error, &program)) << "run " << attempt << ": " << error.toStdString();
        ASSERT_TRUE(SixteenWindowsPlay(main.geometry, QStringLiteral("shutdown-%1").arg(attempt))) << "run " << attempt;
        ASSERT_GT(SessionProgram(), 0) << "run " << attempt << ": no backup program";
        const qint64 backup = Running(QStringLiteral("Halcor3")).front();

        ASSERT_TRUE(run.Click(main.geometry.topLeft() + kCloseButton));
        // The close counts from the operator's OK on the question to the end of the process.
        e2e::XWindow prompt;
        ASSERT_TRUE(WaitForPrompt(&prompt)) << "run " << attempt << ": no shutdown question";
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(run.Key(QStringLiteral("Return")));
        // When the backup program ended, to tell its wait from the program's own teardown.
        qint64 backupEnded = -1;
        while (clock.elapsed() < kWindowDeadlineMs && !program->waitForFinished(kPollMs)) {
            const std::vector<qint64> left = Running(QStringLiteral("Halcor3"));
            if (backupEnded < 0 && std::find(left.begin(), left.end(), backup) == left.end())
                backupEnded = clock.elapsed();
        }
        ASSERT_EQ(program->state(), QProcess::NotRunning) << "run " << attempt;
        times.push_back(clock.elapsed());
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << "run " << attempt;
        EXPECT_EQ(program->exitCode(), 0) << "run " << attempt;
        EXPECT_LT(times.back(), kShutdownLimitMs) << "run " << attempt;
        // The backup program quit with it.
        EXPECT_TRUE(run.WaitUntil([&] { return run.ProgramsInTree().empty(); }, kWindowDeadlineMs)) << "run " << attempt;
        std::printf("shutdown %d: %lld ms (backup program gone after %lld ms)\n", attempt,
                    static_cast<long long>(times.back()), static_cast<long long>(backupEnded));
        std::fflush(stdout);
    }
    std::vector<qint64> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("shutdown over %zu runs: p50 %lld ms, max %lld ms\n", sorted.size(),
                static_cast<long long>(sorted[sorted.size() / 2]), static_cast<long long>(sorted.back()));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
