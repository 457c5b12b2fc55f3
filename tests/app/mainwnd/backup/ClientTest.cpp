#include "app/mainwnd/backup/Client.h"

#include "app/mainwnd/backup/BackupClientHost.h"
#include "app/mainwnd/backup/BackupControls.h"
#include "app/widgets/MessageDialog.h"
#include "app/widgets/TipsDlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/app/widgets/WidgetTestApp.h"

#include <atomic>
#include <vector>

namespace {

// Records what the client reports instead of acting on it. Each FinishShutdown call adds its
// restart flag, so the list shows both how often a shutdown was finished and in which way.
class FakeHost : public IBackupClientHost {
public:
    void OnBackupStateChanged() override { ++stateNotices; }
    void FinishShutdown(bool restart) override { shutdowns.push_back(restart); }
    QWidget* WaitBoxParent() override { return nullptr; }

    int stateNotices = 0;
    std::vector<bool> shutdowns;  // the toolkit's list compares two empty lists through a null pointer
};

// Upper bound for a wait. The waits return as soon as their condition holds, so the full time is
// spent only on a failure.
constexpr int kWaitMs = 10000;

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
            ASSERT_TRUE(m_dir.isValid());
        // Every prompt is answered with 1 at once, so no modal box can block a test, and its text
        // is kept. An empty m_tips therefore proves that the user was told nothing.
        TipsDlg::SetAnswerer([this](TipsDlg& prompt) {
            m_tips.append(prompt.Text());
            return 1;
        });
        qunsetenv("TAVREN_HALCOR3_MODE");
    }
    void TearDown() override
    {
        // The client goes first, while the host, the run state and the answerer are still in
        // place. The answerer holds this fixture's pointer and must not outlive it.
        m_client.reset();
        TipsDlg::SetAnswerer({});
        qunsetenv("TAVREN_HALCOR3_MODE");
    }

    // Puts a backup program into the scratch folder: the real one or the misbehaving one.
    void Install(const char* mode = nullptr)
    {
        // Both programs get the same file name, so the client starts whichever was installed last.
        // The mode travels in the environment, which the child process inherits.
        const QString source = mode ? QStringLiteral(HALCOR3_MISFIT)
                                    : qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/Halcor3");
        // QFile::copy refuses to overwrite, so a test that installs twice needs the old file gone.
        QFile::remove(m_dir.filePath(QStringLiteral("Halcor3")));
        ASSERT_TRUE(QFile::copy(source, m_dir.filePath(QStringLiteral("Halcor3"))));
        if (mode)
            qputenv("TAVREN_HALCOR3_MODE", mode);
    }

    // Creates the client on first use, from the timeouts the fixture holds at that moment. Later
    // changes to them take effect only after m_client has been reset.
    CClient& Client()
    {
        if (!m_client) {
            BackupClientSettings settings;
            settings.programFolder = m_dir.path();
            settings.userName = [] { return QStringLiteral("Alice"); };
            // Read at each call, so moving m_now makes the client see time pass without waiting.
            settings.clock = [this] { return m_now.load(); };
            settings.watchdogTickMs = m_watchdogTickMs;
            settings.answerTimeoutMs = m_answerTimeoutMs;
            m_client = std::make_unique<CClient>(m_host, m_state, settings);
        }
        return *m_client;
    }

    // Starts the program and waits until it takes connections.
    void StartListening(bool timed)
    {
        Client().StartBackup(timed);
        ASSERT_TRUE(Client().HasProcess());
        // The program needs a moment before it listens, so connecting is tried until it succeeds.
        // The trial connection is then dropped, and each request starts without one. A failed
        // ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Client().ConnectToServer(); }, kWaitMs));
        Client().slot_OnDisconnect();
    }

    // Runs `quit` while a timer acts on the open wait box (the quit blocks in the box's loop).
    bool QuitWith(std::function<void()> onWaitBox, std::function<bool()> quit = {})
    {
        // The quit does not return while the box is open, but the box's loop still delivers timer
        // events, so this timer is the way in. It fires every 5 ms, and acted keeps the action to
        // a single run. If the box never becomes visible, the action is not run.
        QTimer poll;
        bool acted = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!acted && Client().WaitBox() && Client().WaitBox()->isVisible()) {
                acted = true;
                onWaitBox();
            }
        });
        poll.start(5);
        return quit ? quit() : Client().QuitBackup();
    }

    QTemporaryDir m_dir;
    FakeHost m_host;
    // Shared by the client, the controls and the test: the client writes the backup state here and
    // reads the quit flags the tests set.
    APP_RUN_STATE m_state;
    // In seconds; the start value has no meaning, only the differences count.
    std::atomic<int64_t> m_now{1000};
    int m_answerTimeoutMs = 2000;
    int m_watchdogTickMs = 5;
    QStringList m_tips;
    std::unique_ptr<CClient> m_client;
};

TEST_F(ClientTest, StartsWithTheLowerCasedUserAndTheRecordingArgument)
{
    struct Case {
        bool timed;
        const char* args;
        int state;
    };
    // The argument decides the state after the start: 2 with timed recording, 3 without.
    for (const Case c : {Case{true, "alice\nTimeRecord", 2}, Case{false, "alice\nNoTimeRecord", 3}}) {
        Install("no-listener");
        EXPECT_TRUE(Client().StartBackup(c.timed));
        EXPECT_EQ(m_state.nBackupState, c.state);
        QFile args(m_dir.filePath(QStringLiteral("args.txt")));
        // The file can exist before its content is written, so its size is checked as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return args.exists() && args.size() > 0; }, kWaitMs));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll(), QByteArray(c.args));
        // A second start while the program runs changes nothing.
        EXPECT_TRUE(Client().StartBackup(!c.timed));
        EXPECT_EQ(m_state.nBackupState, c.state);
        // The second case needs a program of its own, since a running one makes a start do
        // nothing. The argument file is removed too, or the old one would satisfy the wait.
        m_client.reset();
        QFile::remove(args.fileName());
    }
}

TEST_F(ClientTest, AnswersOfTheRealProgramSetTheState)
{
    Install();
    StartListening(true);
    struct Step {
        bool (CClient::*send)();
        int state;
        int notices;
    };
    // The notices add up over the steps. A restart answer carries no state, so the third step
    // keeps both the state 2 and the count 2.
    const Step steps[] = {
        {&CClient::SendPause, 3, 1},
        {&CClient::SendStart, 2, 2},
        {&CClient::SendRestart, 2, 2},
        {&CClient::SendPause, 3, 3},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE((Client().*step.send)());
        // Each request uses its own connection, which closes once it is answered; the next step
        // must not begin before that.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Client().IsConnected(); }, kWaitMs)) << "socket closed";
        QTest::qWait(20);
        EXPECT_EQ(m_state.nBackupState, step.state);
        EXPECT_EQ(m_host.stateNotices, step.notices);
    }
    EXPECT_TRUE(m_tips.isEmpty());
}

TEST_F(ClientTest, SplitAndMergedAnswersCountByLine)
{
    struct Case {
        const char* mode;
        int state;
        int notices;
    };
    for (const Case c : {Case{"split", 3, 1}, Case{"merged", 2, 1}}) {
        Install(c.mode);
        StartListening(true);
        // Cleared after the start, so only notices caused by the answer are counted.
        m_host.stateNotices = 0;
        ASSERT_TRUE(Client().SendPause());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.stateNotices > 0; }, kWaitMs)) << c.mode;
        EXPECT_EQ(m_state.nBackupState, c.state) << c.mode;
        EXPECT_EQ(m_host.stateNotices, c.notices) << c.mode;
        m_client.reset();
    }
}

TEST_F(ClientTest, SilentOrUnendedAnswersChangeNothing)
{
    // Has to come before the first Client() call, which copies it into the settings.
    m_answerTimeoutMs = 100;
    for (const char* mode : {"silent", "junk"}) {
        Install(mode);
        StartListening(true);
        m_host.stateNotices = 0;
        ASSERT_TRUE(Client().SendPause()) << mode;
        const bool junk = QByteArray(mode) == "junk";
        if (junk)  // the unended answer is dropped with its connection after the answer time
            EXPECT_TRUE(QTest::qWaitFor([this] { return !Client().IsConnected(); }, kWaitMs));
        else  // give a wrong answer the chance to arrive
            QTest::qWait(300);
        // 2 is what the timed start set. A missing or unended answer neither changes it nor ends
        // the program; only the junk connection is closed, while the silent one is still open
        // after three times the answer time.
        EXPECT_EQ(m_state.nBackupState, 2) << mode;
        EXPECT_EQ(m_host.stateNotices, 0) << mode;
        EXPECT_TRUE(Client().HasProcess()) << mode;
        EXPECT_EQ(Client().IsConnected(), !junk) << mode;
        m_client.reset();
    }
}

TEST_F(ClientTest, FloodWithoutALineFeedDropsTheConnectionAtOnce)
{
    // Far longer than the test waits: only the flood itself can end the connection.
    m_answerTimeoutMs = 600000;
    Install("flood");
    StartListening(true);
    m_host.stateNotices = 0;
    ASSERT_TRUE(Client().SendPause());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Client().IsConnected(); }, kWaitMs));
    EXPECT_EQ(m_state.nBackupState, 2);
    EXPECT_EQ(m_host.stateNotices, 0);
    // Losing the connection is not treated as the end of the program.
    EXPECT_TRUE(Client().HasProcess());
}

TEST_F(ClientTest, ProgramEndingAtOnceIsABreakDown)
{
    Install("exit-now");
    Client().StartBackup(true);
    // The end of the process is noticed in the event loop, so the prompt is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tips.isEmpty(); }, kWaitMs));
    EXPECT_EQ(m_tips, QStringList{QStringLiteral("Tip.The backup progress brake down!")});
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_FALSE(Client().HasProcess());
    Client().StartBackup(true);
    EXPECT_TRUE(Client().HasProcess()) << "a later start launches it again";
}

TEST_F(ClientTest, MissingProgramIsReportedAndALaterStartWorks)
{
    // Nothing is installed yet, so the launch fails, but the call still returns true. The failure
    // shows only in the prompt and in state 0, both already there when the call returns.
    EXPECT_TRUE(Client().StartBackup(true));
    EXPECT_EQ(m_tips, QStringList{QStringLiteral("Tip.Start backup error!")});
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_FALSE(Client().HasProcess());
    EXPECT_FALSE(Client().SendPause()) << "no socket before a successful start";
    Install("no-listener");
    Client().StartBackup(true);
    EXPECT_TRUE(Client().HasProcess());
    EXPECT_EQ(m_state.nBackupState, 2);
    EXPECT_FALSE(Client().SendPause()) << "nobody listens";
    EXPECT_EQ(m_state.nBackupState, 2);
}

TEST_F(ClientTest, CrashIsReportedAsBreakDown)
{
    Install("crash");
    StartListening(true);
    // In this mode the program accepts connections first and goes down after a request, so the
    // client loses a program it was talking to.
    ASSERT_TRUE(Client().SendStart());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tips.isEmpty(); }, kWaitMs));
    EXPECT_EQ(m_tips, QStringList{QStringLiteral("Tip.The backup progress brake down!")});
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_FALSE(Client().HasProcess());
    // No quit was pending, so a crash must not close the application.
    EXPECT_TRUE(m_host.shutdowns.empty());
}

TEST_F(ClientTest, QuitOutsideAShutdownEndsTheProgramQuietly)
{
    Install();
    StartListening(false);
    // The box needs no action here: the program obeys and the quit returns once it has ended, so
    // the checks can follow directly.
    EXPECT_TRUE(QuitWith([] {}));
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_TRUE(m_tips.isEmpty());
    EXPECT_TRUE(m_host.shutdowns.empty());
    EXPECT_FALSE(Client().HasProcess());
    EXPECT_FALSE(Client().IsWatchdogRunning());
    // The program is gone: a new start launches it again.
    StartListening(true);
    EXPECT_EQ(m_state.nBackupState, 2);
}

TEST_F(ClientTest, QuitDuringAShutdownFinishesIt)
{
    Install();
    StartListening(true);
    // These two flags make the quit part of closing the application; the second is handed on to
    // FinishShutdown, hence the single true below.
    m_state.bQuitPending = true;
    m_state.bRestartAfterQuit = true;
    EXPECT_TRUE(QuitWith([] {}));
    EXPECT_EQ(m_host.shutdowns, std::vector<bool>{true});
    EXPECT_TRUE(m_tips.isEmpty());
}

TEST_F(ClientTest, QuitAnsweredAtOnceDoesNotWaitOutTheWatchdogTick)
{
    // The program ends within a fraction of a second of the quit; the close goes on from there,
    // not from the watchdog's next tick a minute later.
    m_watchdogTickMs = 60000;
    Install();
    StartListening(true);
    m_state.bQuitPending = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QuitWith([] {}));
    // Half a tick is 30 seconds, so waiting for even one tick would fail this.
    EXPECT_LT(clock.elapsed(), m_watchdogTickMs / 2);
    EXPECT_EQ(m_host.shutdowns, std::vector<bool>{false});
    EXPECT_FALSE(Client().IsWatchdogRunning());
}

TEST_F(ClientTest, IgnoredQuitIsKilledAfterFortyFiveSeconds)
{
    struct Case {
        bool shutdown;
        std::vector<bool> shutdowns;
    };
    for (const Case& c : {Case{true, {false}}, Case{false, {}}}) {
        Install("ignore-quit");
        StartListening(true);
        m_state.bQuitPending = c.shutdown;
        // The host outlives each client, so calls from the earlier case would still be listed.
        m_host.shutdowns.clear();
        EXPECT_TRUE(QuitWith([this] {
            // 44 seconds pass at once. The 100 ms that follow give the 5 ms watchdog many ticks in
            // which it could kill too early; the added second then reaches the limit of 45.
            m_now += 44;
            QTimer::singleShot(100, [this] {
                // Still waiting one second short of the limit.
                EXPECT_TRUE(Client().HasProcess());
                m_now += 1;
            });
        }));
        EXPECT_FALSE(Client().HasProcess());
        EXPECT_EQ(m_state.nBackupState, 0);
        EXPECT_EQ(m_host.shutdowns, c.shutdowns);
        EXPECT_EQ(m_state.bQuitPending, c.shutdown) << "only a shutdown closes after the backup";
        EXPECT_TRUE(m_tips.isEmpty());
        m_client.reset();
    }
}

TEST_F(ClientTest, QuitWithoutALinkKillsAtOnce)
{
    Install("no-listener");
    Client().StartBackup(true);
    m_state.bQuitPending = true;
    // Without a connection the quit cannot be delivered, so there is nothing to wait for: no box
    // opens, and the call needs no QuitWith. The pending shutdown is still finished, exactly once.
    EXPECT_TRUE(Client().QuitBackup());
    EXPECT_EQ(Client().WaitBox(), nullptr);
    EXPECT_FALSE(Client().HasProcess());
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_EQ(m_host.shutdowns, std::vector<bool>{false});
    EXPECT_FALSE(Client().QuitBackup()) << "no program";
}

TEST_F(ClientTest, ProgressRequestsDriveTheClient)
{
    Install();
    int notices = 0;
    backup::CBackupControls controls(Client(), m_state, [&] { ++notices; });
    controls.SendBackUpProgress(backup::kProgressStart);
    EXPECT_EQ(m_state.nBackupState, 2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Client().ConnectToServer(); }, kWaitMs));
    Client().slot_OnDisconnect();
    controls.SendBackUpProgress(backup::kProgressPause);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_state.nBackupState == 3; }, kWaitMs));
    controls.SendBackUpProgress(backup::kProgressStartTimed);  // the program runs: nothing new
    EXPECT_EQ(m_state.nBackupState, 3);
    controls.SendBackUpProgress(backup::kProgressRestart);
    // A restart leaves the state as it is, so the closed connection is the only sign that the
    // answer came.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Client().IsConnected(); }, kWaitMs));
    EXPECT_EQ(m_state.nBackupState, 3);
    // An unknown request number is ignored.
    controls.SendBackUpProgress(7);
    // This quit blocks in the wait box as well, so it runs through QuitWith, with a return value
    // added because the helper expects one.
    QuitWith([] {}, [&] {
        controls.SendBackUpProgress(backup::kProgressQuit);
        return true;
    });
    EXPECT_EQ(m_state.nBackupState, 0);
    EXPECT_FALSE(Client().HasProcess());
    controls.SendBackUpProgress(backup::kProgressQuit);  // nothing left to quit
    EXPECT_EQ(notices, 0) << "progress requests send no signal";
    EXPECT_TRUE(m_host.shutdowns.empty());
    EXPECT_TRUE(m_tips.isEmpty());
}

TEST_F(ClientTest, ButtonsActOnlyInTheirState)
{
    Install("no-listener");
    int notices = 0;
    backup::CBackupControls controls(Client(), m_state, [&] { ++notices; });
    struct Case {
        const char* what;
        int state;
        void (backup::CBackupControls::*action)();
        bool acts;
    };
    const Case cases[] = {
        {"pause while idle", 3, &backup::CBackupControls::PauseBackup, false},
        {"pause while recording", 2, &backup::CBackupControls::PauseBackup, true},
        {"resume without program", 0, &backup::CBackupControls::ResumeBackup, false},
        {"resume while recording", 2, &backup::CBackupControls::ResumeBackup, false},
        {"resume while paused", 3, &backup::CBackupControls::ResumeBackup, true},
    };
    for (const Case& c : cases) {
        // The state is set by hand and no program runs, so a notice shows that the button passed
        // its state check, not that a request was delivered.
        m_state.nBackupState = c.state;
        notices = 0;
        (controls.*c.action)();
        EXPECT_EQ(notices, c.acts ? 1 : 0) << c.what;
    }
    m_state.nBackupState = 2;
    controls.StartBackup(false);
    EXPECT_FALSE(Client().HasProcess()) << "a start needs state 0";
    m_state.nBackupState = 0;
    controls.StartBackup(false);
    EXPECT_TRUE(Client().HasProcess());
    EXPECT_EQ(m_state.nBackupState, 3);
    // Nobody listens in this mode, so the stop kills the program at once and needs no help with a
    // wait box.
    controls.StopBackup();
    EXPECT_FALSE(Client().HasProcess());
    EXPECT_EQ(m_state.nBackupState, 0);
}

}  // namespace
