// The whole program under faults and load: the staged program on a world of simulated devices,
// every device's channel live in a window restored at login, while the simulator's devices drop,
// reboot, stall, corrupt, freeze and refuse in turn and raise alarms a hundred times a second.
// Afterwards every device must send moving video again, every window show it, and the program's
// threads, descriptors and memory come back to where they were. Minutes and devices come from
// TAVREN_SOAK_MINUTES and TAVREN_SOAK_DEVICES (a short form by default); the figures go to
// standard output and to soak/report.txt beside the screenshots.
#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/seed/PreviewSeed.h"
#include "sim/devsim/config/SimConfig.h"
#include "tests/e2e/E2eRun.h"
#include "tests/soak/AlarmFloodThread.h"
#include "tests/soak/ControlLine.h"
#include "tests/soak/FaultThread.h"
#include "tests/soak/GuiProbe.h"
#include "tests/soak/SoakAlarmLatency.h"
#include "tests/soak/SanitizerReports.h"
#include "tests/soak/SoakFigures.h"
#include "tests/soak/SoakPlayback.h"
#include "tests/soak/SoakTalk.h"
#include "tests/soak/SoakUserActions.h"
#include "tests/soak/SoakWorld.h"
#include "tests/support/ProcessSampler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr double kShortMinutes = 2.0;
constexpr int kAlarmsPerSecond = 100;
// A new fault every few seconds; a larger world gets them more often.
constexpr qint64 kFaultEveryMs = 3000;
constexpr int kTickMs = 200;
constexpr int kSampleEveryMs = 5000;
constexpr int kPingEveryMs = 1000;
constexpr int kPingDeadlineMs = 2000;
// A ping unanswered this long has the program's stacks taken (with gdb, where present), so many times.
constexpr int kPingSlowMs = 1000;
constexpr int kStallStacks = 5;
constexpr int kStartDeadlineMs = 240000;
constexpr int kRecoverDeadlineMs = 180000;
constexpr int kCloseDeadlineMs = 60000;
constexpr int kQuietMs = 10000;
// Besides the minutes of faults, a run takes at most this long: login, the first video, the quiet
// measure, recovery and closing, each within its deadline.
constexpr int kRunAllowanceSeconds = 1200;
constexpr int kSettleMs = 5000;
// What may stay above the level before the run with the same windows open, Qt's pool workers left
// out of the counts (`LastingThreads`): a helper thread still ending and the odd socket in its
// closing handshake.
constexpr int kThreadSlack = 2;
constexpr int kDescriptorSlack = 4;
constexpr double kRssGrowthLimit = 0.05;
constexpr double kLongFormMinutes = 10.0;
// The cells of the display: right of the device panel, below the grid's tool bar.
const QRect kGridArea(223, 105, 786, 569);
// The main window's close button, and the least size of the question it asks.
const QPoint kCloseButton(997, 11);
constexpr int kPromptMinWidth = 100;
constexpr int kPromptMinHeight = 60;
// A D1 live window: the picture the live-grid benchmark measures.
constexpr int kD1Width = 704;
constexpr int kD1Height = 576;
constexpr int kD1Fps = 25;
// Reboots still running when the faults stop end by themselves within their longest while.
constexpr int kRebootAllowanceMs = soak::kFaultMaxSeconds * 1000;
// The user talks to the demo recorder now and then, from its row in the device tree.
const QString kTalkDevice = QStringLiteral("SK-NVR-Hall");
const QPoint kTalkDeviceRow(104, 141);
constexpr qint64 kTalkEveryMs = 20000;
// The user's actions take turns: a talk, a remote playback, a talk, a download, with a pause
// between any two. Playback and download run on the recorder's channel 1.
constexpr qint64 kActionEveryMs = 5000;
constexpr int kActionTurns = 4;
const QString kPlaybackFiles = QStringLiteral("*SK-NVR-Hall_1_*");

double EnvNumber(const char* name, double fallback)
{
    bool ok = false;
    const double value = qEnvironmentVariable(name).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

QRect TileCore(const QRect& main, int window, int columns)
{
    const QRect grid = kGridArea.translated(main.topLeft());
    const int w = grid.width() / columns;
    const int h = grid.height() / columns;
    const QRect cell(grid.left() + (window % columns) * w, grid.top() + (window / columns) * h, w, h);
    return QRect(cell.left() + cell.width() / 4, cell.top() + cell.height() / 4, cell.width() / 2, cell.height() / 2);
}

// How many D1 windows' worth of pixels a second the main streams of the world's first channels
// are, as the simulator plays them.
double D1Equivalents(int devices, int windows)
{
    QFile demo(QString::fromLocal8Bit(qgetenv("TAVREN_STAGE_DIR")) + QStringLiteral("/bin/devsim-demo.xml"));
    if (!demo.open(QIODevice::ReadOnly))
        return 0.0;
    QByteArray world = demo.readAll();
    world.replace("</DevSim>", soak::WorldDevices(devices) + "</DevSim>");
    devsim::SimConfig config;
    std::string error;
    if (!devsim::ParseSimConfig(world.toStdString(), &config, &error))
        return 0.0;
    double rate = 0.0;
    for (int i = 0; i < windows && i < static_cast<int>(config.devices.size()); ++i) {
        const devsim::ChannelConfig& channel = config.devices[static_cast<size_t>(i)].channels.at(0);
        rate += double(channel.width) * channel.height * channel.fps;
    }
    return rate / (double(kD1Width) * kD1Height * kD1Fps);
}

class SoakE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        minutes = EnvNumber("TAVREN_SOAK_MINUTES", kShortMinutes);
        devices = soak::WorldSize(static_cast<int>(EnvNumber("TAVREN_SOAK_DEVICES", soak::kShortDevices)));
        run.AddDevices(soak::WorldDevices(devices));
        // The simulator outlives the whole run: start, faults, recovery and closing.
        run.SetDevsimLifetime(static_cast<int>(minutes * 60.0) + kRunAllowanceSeconds);
        QString error;
        ASSERT_TRUE(run.Prepare(QStringLiteral("admin"), QStringLiteral("soak1"), &error)) << error.toStdString();
        ASSERT_TRUE(soak::InstallTonePlayer(run.RunTree(), QStringLiteral(TONE_PLAYER), &error)) << error.toStdString();
        ASSERT_TRUE(soak::AcceptAllAlarms(run.UserConfig(QStringLiteral("admin"))));
        const seed::SeedResult preview = seed::SeedPreview(run.RunTree(), QStringLiteral("admin"), {});
        ASSERT_TRUE(preview.ok) << preview.error.toStdString();
        names = run.DeviceNames();
        windows = std::min(static_cast<int>(names.size()), preview::kLiveWindows);
        columns = static_cast<int>(std::lround(std::sqrt(seed::GridFor(windows - 1))));
        const simtest::Endpoint control = run.DevsimControl();
        ASSERT_TRUE(line.Connect(QString::fromStdString(control.ip), control.port));
        elapsed.start();
    }

    void Report(const QString& text)
    {
        QTextStream(stdout) << text << Qt::endl;
        report += text + QLatin1Char('\n');
    }

    // Every device has a live stream open and sends frames; the devices that do not, by name.
    QStringList DevicesWithoutVideo()
    {
        QStringList ask;
        for (const QString& name : names)
            ask << QStringLiteral("stats ") + name;
        const QStringList before = line.Send(ask);
        run.Pause(1000);
        const QStringList after = line.Send(ask);
        QStringList missing;
        for (int i = 0; i < names.size(); ++i) {
            const auto a = soak::ParseStats(before.value(i));
            const auto b = soak::ParseStats(after.value(i));
            const QString frames = QStringLiteral("frames"), streams = QStringLiteral("streams");
            if (!a.count(frames) || !b.count(frames) || b.at(streams) < 1 || b.at(frames) <= a.at(frames))
                missing << names[i];
        }
        return missing;
    }

    // Waits until every device sends video; the devices still silent at the deadline.
    QStringList WaitForAllVideo(int deadlineMs)
    {
        QStringList missing;
        run.WaitUntil([&] { return (missing = DevicesWithoutVideo()).isEmpty(); }, deadlineMs);
        return missing;
    }

    // Every tile of the grid shows a changing picture in two screenshots running; the windows
    // still standing still at the deadline.
    std::vector<int> WaitForMovingTiles(const QRect& main, int deadlineMs)
    {
        std::vector<int> still;
        QImage before = run.Screenshot();
        int streak = 0;
        run.WaitUntil(
            [&] {
                run.Pause(700);
                const QImage after = run.Screenshot();
                still.clear();
                for (int window = 0; window < windows; ++window) {
                    const QRect tile = TileCore(main, window, columns);
                    if (!e2e::IsNonUniform(after, tile) || before.copy(tile) == after.copy(tile))
                        still.push_back(window);
                }
                before = after;
                streak = still.empty() ? streak + 1 : 0;
                return streak >= 2;
            },
            deadlineMs);
        return still;
    }

    testsupport::ProcessSample Sample()
    {
        const std::optional<testsupport::ProcessSample> sample = testsupport::SampleProcess(pid);
        return sample.value_or(testsupport::ProcessSample{});
    }

    void WriteFile(const QString& name, const QString& text)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/soak/") + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    void SaveSeries(const QString& samples, const QString& perDevice, const soak::FaultThread& faults)
    {
        WriteFile(QStringLiteral("samples.csv"), samples);
        WriteFile(QStringLiteral("devices.csv"), perDevice);
        WriteFile(QStringLiteral("faults.csv"), QStringLiteral("ms,device,event,seconds\n") + faults.Log().join(QLatin1Char('\n')));
    }

    e2e::E2eRun run{QStringLiteral("soak")};
    soak::ControlLine line;
    QStringList names;
    double minutes = kShortMinutes;
    int devices = soak::kShortDevices;
    int windows = 0;
    int columns = 1;
    pid_t pid = 0;
    QElapsedTimer elapsed;
    QString report;
};

TEST_F(SoakE2e, DevicesUnderFaultsComeBackAndTheProgramKeepsItsLevel)
{
    e2e::XWindow main;
    QProcess* program = nullptr;
    QString error;
    ASSERT_TRUE(run.LogIn(QStringLiteral("admin"), QStringLiteral("soak1"), &main, &error, &program))
        << error.toStdString();
    pid = static_cast<pid_t>(program->processId());
    // A late answer: where the program's threads are meanwhile (what the GUI thread waits for), for
    // the first few of them.
    int stalls = 0;
    const QString stallFolder = QString::fromLocal8Bit(qgetenv("TAVREN_E2E_OUT")) + QStringLiteral("/soak");
    soak::GuiProbe probe(main.id.toUInt(), kPingEveryMs, kPingDeadlineMs, kPingSlowMs, [&stalls, stallFolder, this] {
        if (stalls >= kStallStacks)
            return;
        const QString command = QStringLiteral("timeout 60 gdb -p %1 -batch -ex 'thread apply all bt 30' > '%2/stall-%3.txt' 2>&1")
                                    .arg(pid)
                                    .arg(stallFolder)
                                    .arg(++stalls);
        // Without gdb, or where it may not attach, there is no stack; the late answer still counts.
        const int status = std::system(command.toLocal8Bit().constData());
        static_cast<void>(status);
    });
    ASSERT_TRUE(probe.Valid());
    Report(QStringLiteral("soak: %1 devices, %2 windows, %3 minutes of faults").arg(devices).arg(windows).arg(minutes));

    // The restored layout plays every device's channel.
    const qint64 loginMs = elapsed.elapsed();
    const QStringList silent = WaitForAllVideo(kStartDeadlineMs);
    ASSERT_TRUE(silent.isEmpty()) << "no video from " << silent.join(QLatin1Char(' ')).toStdString();
    const std::vector<int> stillAtStart = WaitForMovingTiles(main.geometry, kStartDeadlineMs);
    run.SaveScreenshot(QStringLiteral("start"));
    ASSERT_TRUE(stillAtStart.empty()) << stillAtStart.size() << " windows stand still after login";
    Report(QStringLiteral("login to every window moving: %1 s").arg((elapsed.elapsed() - loginMs) / 1000.0, 0, 'f', 1));

    // The level before the run, and the program's CPU with every window live and nothing else.
    run.Pause(kSettleMs);
    const testsupport::ProcessSample before = Sample();
    run.Pause(kQuietMs);
    const testsupport::ProcessSample quiet = Sample();
    const double quietCpu = (quiet.cpuSeconds - before.cpuSeconds) / (kQuietMs / 1000.0);
    const double d1Windows = D1Equivalents(devices, windows);
    Report(QStringLiteral("before: rss %1 kB, threads %2, descriptors %3")
               .arg(before.residentKb)
               .arg(before.threads)
               .arg(before.descriptors));
    Report(QStringLiteral("cpu, windows live, no faults: %1 cores; %2 per window; %3 per D1 window (the windows show %4 D1 "
                          "windows' worth of pixels)")
               .arg(quietCpu, 0, 'f', 3)
               .arg(quietCpu / windows, 0, 'f', 4)
               .arg(quietCpu / d1Windows, 0, 'f', 4)
               .arg(d1Windows, 0, 'f', 1));

    // The faults, the alarm flood, the sampler and the responsiveness probe.
    const simtest::Endpoint control = run.DevsimControl();
    soak::FaultThread faults(names, static_cast<unsigned>(EnvNumber("TAVREN_SOAK_SEED", 34)),
                             devices > soak::kShortDevices ? kFaultEveryMs / 2 : kFaultEveryMs,
                             QString::fromStdString(control.ip), control.port);
    soak::AlarmFloodThread alarms(names, kAlarmsPerSecond, QString::fromStdString(control.ip), control.port);
    faults.Start();
    alarms.Start();
    const qint64 startMs = elapsed.elapsed();
    const qint64 runMs = static_cast<qint64>(minutes * 60000.0);
    qint64 nextSampleMs = startMs;
    soak::TalkStep talk(run, main, main.geometry.topLeft() + kTalkDeviceRow);
    soak::ActionTally actions;
    qint64 nextTalkMs = startMs + kTalkEveryMs / 2;
    soak::PlaybackActions playback(run, main, e2e::playback::kYardRow, e2e::playback::kHallChannel1FoldedRow, kPlaybackFiles);
    int turn = 0;
    soak::AlarmLatency latency(run, main, kTalkDevice, [&faults](const QString& device) { return faults.UnderFault(device); });
    ASSERT_TRUE(latency.Start(&error)) << error.toStdString();
    QStringList latencyLost;
    std::vector<std::pair<qint64, testsupport::ProcessSample>> samples;
    QString csv = QStringLiteral("seconds,rss_kb,threads,descriptors,cpu_seconds,frames_total,logins_total\n");
    QString deviceCsv = QStringLiteral("seconds,device,logins,failed,frames,sessions,streams\n");
    while (elapsed.elapsed() - startMs < runMs) {
        const qint64 now = elapsed.elapsed();
        if (now >= nextTalkMs) {
            // A fault on the device at any time during the action counts: faults go on meanwhile.
            const bool faultedAtStart = faults.UnderFault(kTalkDevice);
            const int faultsBefore = faults.StartedOn(kTalkDevice);
            const std::function<bool()> underFault = [&] {
                return faultedAtStart || faults.UnderFault(kTalkDevice) || faults.StartedOn(kTalkDevice) != faultsBefore;
            };
            const int action = turn++ % kActionTurns;
            if (action == 1 || action == 3) {
                // The playback window's device tree lies under the information dialog: the
                // dialog is closed meanwhile.
                latency.Stop();
                if (action == 1)
                    playback.RunPlayback(actions, underFault);
                else
                    playback.RunDownload(actions, underFault);
                if (!latency.Start(&error))
                    latencyLost << error;
            } else {
                talk.Run(actions, underFault);
            }
            nextTalkMs = elapsed.elapsed() + kActionEveryMs;
        }
        if (now >= nextSampleMs) {
            // Stamped when taken: a user action may have run since the loop's step began.
            const qint64 sampledMs = elapsed.elapsed();
            nextSampleMs = sampledMs + kSampleEveryMs;
            const testsupport::ProcessSample sample = Sample();
            samples.emplace_back(sampledMs - startMs, sample);
            QStringList ask;
            for (const QString& name : names)
                ask << QStringLiteral("stats ") + name;
            const QStringList answers = line.Send(ask);
            qint64 frames = 0, logins = 0;
            ASSERT_TRUE(std::any_of(answers.cbegin(), answers.cend(),
                                    [](const QString& answer) { return answer.startsWith(QLatin1String("OK")); }))
                << "the simulator stopped answering after " << (sampledMs - startMs) / 1000 << " s: " << answers.value(0).toStdString();
            for (int i = 0; i < names.size(); ++i) {
                auto stats = soak::ParseStats(answers.value(i));
                frames += stats[QStringLiteral("frames")];
                logins += stats[QStringLiteral("logins")];
                deviceCsv += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                                 .arg((sampledMs - startMs) / 1000.0, 0, 'f', 1)
                                 .arg(names[i])
                                 .arg(stats[QStringLiteral("logins")])
                                 .arg(stats[QStringLiteral("failed")])
                                 .arg(stats[QStringLiteral("frames")])
                                 .arg(stats[QStringLiteral("sessions")])
                                 .arg(stats[QStringLiteral("streams")]);
            }
            csv += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                       .arg((sampledMs - startMs) / 1000.0, 0, 'f', 1)
                       .arg(sample.residentKb)
                       .arg(sample.threads)
                       .arg(sample.descriptors)
                       .arg(sample.cpuSeconds, 0, 'f', 2)
                       .arg(frames)
                       .arg(logins);
            // Written as the run goes, so a run that breaks off leaves what it saw.
            SaveSeries(csv, deviceCsv, faults);
            ASSERT_GT(sample.threads, 0) << "the program ended during the run";
        }
        const qint64 spent = elapsed.elapsed() - now;
        if (spent < kTickMs)
            run.Pause(static_cast<int>(kTickMs - spent));
    }
    const testsupport::ProcessSample endOfFaults = Sample();
    alarms.Stop();
    latency.Stop();
    const double faultCpu = (endOfFaults.cpuSeconds - samples.front().second.cpuSeconds) /
                            ((elapsed.elapsed() - startMs - samples.front().first) / 1000.0);

    // Faults end; every device must come back and every window move again.
    const qint64 stopMs = elapsed.elapsed();
    faults.EndAll();
    run.WaitUntil([&] { return faults.Settled(); }, static_cast<int>(soak::kGiveUpMs + kRebootAllowanceMs));
    faults.Stop();
    const QStringList silentAfter = WaitForAllVideo(kRecoverDeadlineMs);
    const double allBackSeconds = (elapsed.elapsed() - stopMs) / 1000.0;
    const std::vector<int> stillAfter = WaitForMovingTiles(main.geometry, kRecoverDeadlineMs);
    run.SaveScreenshot(QStringLiteral("after-faults"));
    const double tilesBackSeconds = (elapsed.elapsed() - stopMs) / 1000.0;
    talk.StopLeftRunning();
    run.Pause(kSettleMs);
    const testsupport::ProcessSample afterOpen = Sample();

    // Every window closed through a window's own menu: its last entry closes them all.
    ASSERT_TRUE(run.RightClick(TileCore(main.geometry, 0, columns).center()));
    run.Pause(500);
    ASSERT_TRUE(run.Key(QStringLiteral("Up")));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    QStringList ask;
    for (const QString& name : names)
        ask << QStringLiteral("stats ") + name;
    const bool closed = run.WaitUntil(
        [&] {
            for (const QString& answer : line.Send(ask))
                if (soak::ParseStats(answer)[QStringLiteral("streams")] != 0)
                    return false;
            return true;
        },
        kCloseDeadlineMs);
    run.SaveScreenshot(QStringLiteral("closed"));
    run.Pause(kSettleMs);
    const testsupport::ProcessSample afterClose = Sample();

    // The program closes through its own close button and question, and ends on its own.
    probe.Stop();
    ASSERT_TRUE(run.Click(main.geometry.topLeft() + kCloseButton));
    e2e::XWindow question;
    const bool asked = run.WaitUntil(
        [&] {
            const std::vector<e2e::XWindow> shown = run.VisibleWindows();
            const auto prompt = std::find_if(shown.cbegin(), shown.cend(), [&](const e2e::XWindow& window) {
                return window.id != main.id && window.geometry.width() > kPromptMinWidth &&
                       window.geometry.height() > kPromptMinHeight;
            });
            if (prompt != shown.cend())
                question = *prompt;
            return prompt != shown.cend();
        },
        kCloseDeadlineMs);
    ASSERT_TRUE(asked) << "no question after the close button";
    run.Pause(500);
    ASSERT_TRUE(run.Click(question.geometry.center()));
    ASSERT_TRUE(run.Key(QStringLiteral("Return")));
    QElapsedTimer closing;
    closing.start();
    const bool ended = program->waitForFinished(kCloseDeadlineMs);
    const double shutdownSeconds = closing.elapsed() / 1000.0;

    // The figures.
    const std::vector<double> pings = probe.Answers();
    const int unanswered = probe.Misses();
    QStringList missedAt;
    for (long long at : probe.MissTimes())
        missedAt << QString::number((at - elapsed.msecsSinceReference() - startMs) / 1000.0, 'f', 1);
    std::vector<double> recovery, byKind[6];
    for (const soak::Recovery& r : faults.Recoveries()) {
        recovery.push_back(r.seconds);
        byKind[static_cast<int>(r.kind)].push_back(r.seconds);
    }
    std::vector<double> secondHalfRss;
    for (const auto& s : samples) {
        if (s.first >= samples.back().first / 2)
            secondHalfRss.push_back(s.second.residentKb);
    }
    secondHalfRss.push_back(endOfFaults.residentKb);
    const soak::SeriesEnds rssEnds = soak::EndsOf(secondHalfRss);
    const double rssGrowth = soak::Growth(rssEnds.first, rssEnds.last);
    Report(QStringLiteral("faults: %1 started, %2 came back; alarms sent %3 (%4 refused); gui pings %5, unanswered "
                          "within %6 ms %7, p50 %8 ms, p99 %9 ms, worst %10 ms")
               .arg(faults.Started())
               .arg(recovery.size())
               .arg(alarms.Sent())
               .arg(alarms.Refused())
               .arg(pings.size())
               .arg(kPingDeadlineMs)
               .arg(unanswered)
               .arg(soak::Percentile(pings, 0.5), 0, 'f', 1)
               .arg(soak::Percentile(pings, 0.99), 0, 'f', 1)
               .arg(soak::Percentile(pings, 1.0), 0, 'f', 1));
    if (!missedAt.isEmpty())
        Report(QStringLiteral("gui pings missed at (s into the faults): ") + missedAt.join(QLatin1Char(' ')));
    const soak::LatencyFigures alarmLatency = latency.Figures();
    Report(QStringLiteral("alarm to the information dialog's screen rows: %1 measured, p50 %2 ms, p99 %3 ms, worst %4 ms; "
                          "%5 not the probe's own row, %6 unseen within %7 ms, %8 left out under a fault, %9 with "
                          "other devices' rows first")
               .arg(alarmLatency.ms.size())
               .arg(soak::Percentile(alarmLatency.ms, 0.5), 0, 'f', 0)
               .arg(soak::Percentile(alarmLatency.ms, 0.99), 0, 'f', 0)
               .arg(soak::Percentile(alarmLatency.ms, 1.0), 0, 'f', 0)
               .arg(alarmLatency.foreign)
               .arg(alarmLatency.missed)
               .arg(soak::kLatencyDeadlineMs)
               .arg(alarmLatency.skipped)
               .arg(alarmLatency.otherFirst));
    Report(QStringLiteral("return to moving video (devsim frames): p50 %1 s, p99 %2 s, worst %3 s")
               .arg(soak::Percentile(recovery, 0.5), 0, 'f', 2)
               .arg(soak::Percentile(recovery, 0.99), 0, 'f', 2)
               .arg(soak::Percentile(recovery, 1.0), 0, 'f', 2));
    for (int kind = 0; kind < 6; ++kind)
        Report(QStringLiteral("  after %1: %2 faults, p50 %3 s, p99 %4 s")
                   .arg(QLatin1String(soak::FaultName(static_cast<soak::FaultKind>(kind))), -8)
                   .arg(byKind[kind].size())
                   .arg(soak::Percentile(byKind[kind], 0.5), 0, 'f', 2)
                   .arg(soak::Percentile(byKind[kind], 0.99), 0, 'f', 2));
    Report(QStringLiteral("cpu under faults: %1 cores; %2 per D1 window (%3 of the figure without faults)")
               .arg(faultCpu, 0, 'f', 3)
               .arg(faultCpu / d1Windows, 0, 'f', 4)
               .arg(quietCpu > 0 ? faultCpu / quietCpu : 0.0, 0, 'f', 2));
    Report(QStringLiteral("after the faults: every device sending video after %1 s, every window moving after %2 s")
               .arg(allBackSeconds, 0, 'f', 1)
               .arg(tilesBackSeconds, 0, 'f', 1));
    Report(QStringLiteral("rss over the second half (medians of its first and last quarter of %1 samples): %2 kB to %3 "
                          "kB (%4%)")
               .arg(secondHalfRss.size())
               .arg(rssEnds.first, 0, 'f', 0)
               .arg(rssEnds.last, 0, 'f', 0)
               .arg(rssGrowth * 100.0, 0, 'f', 2));
    Report(QStringLiteral("threads/descriptors: before %1/%2, after the faults with the windows open %3/%4, all "
                          "windows closed %5/%6")
               .arg(before.threads)
               .arg(before.descriptors)
               .arg(afterOpen.threads)
               .arg(afterOpen.descriptors)
               .arg(afterClose.threads)
               .arg(afterClose.descriptors));
    Report(QStringLiteral("of those, Qt's pool workers: before %1, after the faults %2, all windows closed %3")
               .arg(before.PoolThreads())
               .arg(afterOpen.PoolThreads())
               .arg(afterClose.PoolThreads()));
    Report(QStringLiteral("threads by name, before to after the faults: ") +
           QString::fromStdString(testsupport::ThreadNameChanges(before, afterOpen)));
    Report(QStringLiteral("threads by name, before to all windows closed: ") +
           QString::fromStdString(testsupport::ThreadNameChanges(before, afterClose)));
    Report(QStringLiteral("shutdown after the run: %1 s, exit code %2").arg(shutdownSeconds, 0, 'f', 1).arg(program->exitCode()));
    QStringList sanitizerReports;
    for (const QString& log : run.ProgramLogs()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            sanitizerReports << soak::SanitizerReports(file.readAll());
    }
    Report(QStringLiteral("sanitizer reports in the program's output: %1").arg(sanitizerReports.size()));
    for (const QString& line : sanitizerReports)
        Report(QStringLiteral("  ") + line);
    for (const QString& failure : faults.Failures())
        Report(QStringLiteral("fault driver: ") + failure);
    for (const QString& line : actions.ReportLines() + actions.FailureReasons())
        Report(QStringLiteral("user action ") + line);
    WriteFile(QStringLiteral("report.txt"), report);
    WriteFile(QStringLiteral("alarm-latency.csv"), QStringLiteral("seconds,outcome,ms,other_first\n") + latency.Log().join(QLatin1Char('\n')));
    SaveSeries(csv, deviceCsv, faults);

    EXPECT_TRUE(faults.Failures().isEmpty());
    EXPECT_TRUE(latencyLost.isEmpty()) << "the information dialog did not open again: "
                                       << latencyLost.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(0, unanswered) << "the program's window did not answer within " << kPingDeadlineMs << " ms";
    EXPECT_FALSE(alarms.Unconnected()) << "no control line for the alarm flood";
    EXPECT_EQ(0, alarms.Refused());
    EXPECT_TRUE(actions.SucceededClean(soak::UserAction::Talk)) << "no talk started and stopped on " << kTalkDevice.toStdString();
    EXPECT_EQ(0, actions.CleanFailures(soak::UserAction::Talk));
    // Playback and download: tried, and never failed on a device without a fault; the long form
    // tries often enough that one of each must also have gone through start and stop.
    for (soak::UserAction action : {soak::UserAction::Playback, soak::UserAction::Download}) {
        EXPECT_GT(actions.Started(action) + actions.Failed(action), 0) << soak::UserActionName(action);
        EXPECT_EQ(0, actions.CleanFailures(action)) << soak::UserActionName(action);
        if (minutes >= kLongFormMinutes) {
            EXPECT_TRUE(actions.SucceededClean(action)) << soak::UserActionName(action);
        }
    }
    EXPECT_TRUE(silentAfter.isEmpty()) << "no video from " << silentAfter.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(stillAfter.empty()) << stillAfter.size() << " windows stand still after the faults";
    EXPECT_TRUE(closed) << "live streams stay open after every window was closed";
    EXPECT_LE(afterOpen.LastingThreads(), before.LastingThreads() + kThreadSlack);
    EXPECT_LE(afterOpen.LastingDescriptors(), before.LastingDescriptors() + kDescriptorSlack);
    EXPECT_LE(afterClose.LastingThreads(), before.LastingThreads());
    EXPECT_LE(afterClose.LastingDescriptors(), before.LastingDescriptors());
    // Over a short run the allocator's first growth under reconnects outweighs any leak; the
    // limit holds for runs of the long form.
    if (minutes >= kLongFormMinutes) {
        EXPECT_LT(rssGrowth, kRssGrowthLimit);
    }
    EXPECT_TRUE(ended) << "the program did not end after the close question";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(sanitizerReports.isEmpty()) << sanitizerReports.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
