/*
 * Runs the staged Halcor3 program as a real child process and talks to it over its local socket.
 * Start launches it and waits until the endpoint takes connections, Exchange sends commands on a
 * new connection and returns the reply, and TearDown kills whatever still runs. The endpoint is
 * derived from the program's folder, so a test that copies the program into a temporary tree gets
 * a separate endpoint along with its own plan files. Tests that use the staged program itself
 * share one endpoint and must not overlap.
 */
#include "Halcor3Commands.h"
#include "Halcor3Endpoint.h"
#include "tests/support/OtherUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Halcor3Path()
{
    // The variable must be set; without it the path becomes /bin/Halcor3.
    return qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/Halcor3");
}

QString EndpointOf(const QString& program)
{
    // Only the folder counts, so any program file in the same folder gives the same endpoint.
    return halcor::EndpointPath(QFileInfo(program).absolutePath());
}

// Sends `bytes` on a fresh connection to the backup program at `endpoint` and collects what comes
// back until `expected` bytes are in or the program closes the connection.
QByteArray Exchange(const QByteArray& bytes, int expected, const QString& endpoint = EndpointOf(Halcor3Path()))
{
    QLocalSocket socket;
    socket.connectToServer(endpoint);
    // The text returned on failure cannot be mistaken for a reply and shows up readably in a
    // failed comparison.
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(bytes);
    // No event loop runs in these tests, so the buffered bytes are pushed out at once.
    socket.flush();
    QByteArray answer;
    // A reply may come in pieces, so reading goes on until enough has arrived. readAll takes
    // everything available, so surplus bytes stay in the answer and make the comparison fail.
    while (answer.size() < expected && socket.waitForReadyRead(expected ? 5000 : 300))
        answer += socket.readAll();
    return answer;
}

class Halcor3Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; hence the statics.
        static int argc = 1;
        static char name[] = "halcor3_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    void Start(const QStringList& args, const QString& program = Halcor3Path())
    {
        m_program.start(program, args);
        // ASSERT_ macros return from the function they stand in, so Start has to be void. A
        // failure here marks the test, but control goes back to the caller.
        ASSERT_TRUE(m_program.waitForStarted(30000));
        ASSERT_TRUE(WaitForListener(m_program, EndpointOf(program))) << "Halcor3 does not listen";
    }
    // Listening follows the start; waits until the endpoint takes a connection or the program
    // has ended.
    static bool WaitForListener(QProcess& program, const QString& endpoint)
    {
        // At most 100 rounds of up to 100 ms for the connection and 50 ms of pause, about 15
        // seconds in all; a program that exits ends the loop early.
        for (int i = 0; i < 100 && program.state() == QProcess::Running; ++i) {
            // A new socket for each round, closed at its end, so the program sees a connection
            // that sends nothing.
            QLocalSocket probe;
            probe.connectToServer(endpoint);
            if (probe.waitForConnected(100))
                return true;
            // Serves as the pause between probes and lets QProcess notice an exit, which it would
            // otherwise learn from an event loop.
            program.waitForFinished(50);
        }
        return false;
    }
    static void End(QProcess& program)
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            // Waits for the exit, so the same QProcess can be started again afterwards.
            program.waitForFinished();
        }
    }
    // Runs after a failed assertion too, so no program is left holding the shared endpoint.
    void TearDown() override { End(m_program); }
    QProcess m_program;
};


TEST_F(Halcor3Test, AnswersEachCommandWithItsOwnText)
{
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    struct Case {
        QByteArray sent;
        QByteArray answer;
    };
    // All rows go to the same running program, each on a new connection, so a bad command must not
    // spoil the ones after it.
    const Case cases[] = {
        {"qprocess::pause\n", "qprocess::pause\n"},
        {"qprocess::start\n", "qprocess::start\n"},
        {"qprocess::restart\n", "qprocess::restart\n"},
        {"qprocess::resum\n", ""},
        {"junk\n", ""},
        {"qprocess::pause", ""},  // no line feed: not a command yet
        {"qprocess::pause\nqprocess::start\n", "qprocess::pause\nqprocess::start\n"},
    };
    // The expected length tells Exchange when to stop: 16 bytes for pause with its line feed, 18
    // for restart, 32 for the two commands sent together.
    for (const Case& c : cases)
        EXPECT_EQ(Exchange(c.sent, static_cast<int>(c.answer.size())), c.answer) << c.sent.constData();
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(Halcor3Test, QuitIsAnsweredAndTheProgramEnds)
{
    Start({QStringLiteral("alice"), QLatin1String(halcor::kNoTimeRecordArg)});
    // The quit command is spelled "quite" on the wire. Its reply has to arrive before the program
    // ends.
    EXPECT_EQ(Exchange("qprocess::quite\n", 16), QByteArray("qprocess::quite\n"));
    ASSERT_TRUE(m_program.waitForFinished(5000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(Halcor3Test, RestartSurvivesBrokenPlanFiles)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("User/alice")));
    // The program sits in bin and its plans in User/<name> beside bin, so the copy reads this tree
    // and not the staged one.
    const QString program = tree.filePath(QStringLiteral("bin/Halcor3"));
    ASSERT_TRUE(QFile::copy(Halcor3Path(), program));
    // The lambda returns nothing because ASSERT_TRUE needs a void function. The file is closed at
    // the end of each call, so its bytes are on disk before the program reads them.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(tree.filePath(QStringLiteral("User/alice/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("backup.xml", "<BackUp><Channel Name=");
    // The length is given because the first byte is zero; taken as a C string, the content would
    // be empty.
    write("backupPeriod.xml", QByteArray("\0\xff<", 3));
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)}, program);
    EXPECT_EQ(Exchange("qprocess::restart\n", 18, EndpointOf(program)), QByteArray("qprocess::restart\n"));
    // A second command after the restart shows that the program is still serving, not just that it
    // replied before failing.
    EXPECT_EQ(Exchange("qprocess::pause\n", 16, EndpointOf(program)), QByteArray("qprocess::pause\n"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(Halcor3Test, TracesThePlansItReadsAtStartAndOnRestart)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("User/bob")));
    const QString program = tree.filePath(QStringLiteral("bin/Halcor3"));
    ASSERT_TRUE(QFile::copy(Halcor3Path(), program));
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(tree.filePath(QStringLiteral("User/bob/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write("backup.xml", "<BackupManager><ChannelS><Channel DevID=\"4\" ChannelNo=\"1\" Name=\"Channel1\" "
                        "channeltype=\"2\" /></ChannelS></BackupManager>");
    write("backupPeriod.xml", "<BackupManager><Weeks><Week WeekNo=\"1\"><Period Status=\"2\" StartTime=\"28800\" "
                              "EndTime=\"72000\" /></Week><Week WeekNo=\"2\" /></Weeks></BackupManager>");
    const QString trace = tree.filePath(QStringLiteral("trace.txt"));
    // Starts from the test's own environment, so the program still finds everything else it needs.
    // It has to be set before Start, since a process gets its environment at launch.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HALCOR3_TRACE"), trace);
    m_program.setProcessEnvironment(environment);
    Start({QStringLiteral("bob"), QLatin1String(halcor::kTimeRecordArg)}, program);
    // Empties the channel list while the program runs; the restart command is what makes it read
    // the plans again.
    write("backup.xml", "<BackupManager><ChannelS /></BackupManager>");
    EXPECT_EQ(Exchange("qprocess::restart\n", 18, EndpointOf(program)), QByteArray("qprocess::restart\n"));
    // Read straight after the reply, so the program must have written its trace before it answers.
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first read gives "channel 4:1:2" from DevID, ChannelNo and channeltype, then the one
    // period of week entry 1; entry 2 has no period and leaves no line. The second read has no
    // channel line, while the period repeats because its file did not change.
    EXPECT_EQ(file.readAll(), QByteArray("read\nchannel 4:1:2\nperiod 1 28800-72000\nread\nperiod 1 28800-72000\n"));
}

TEST_F(Halcor3Test, EachUserHasItsOwnAndOnlyItsUserCommandsIt)
{
    // Starting a process as another user needs root, so the test is skipped otherwise.
    if (!testsupport::RunningAsRoot())
        GTEST_SKIP() << "a second user's backup program needs the tests to run as root";
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    const QString ownEndpoint = EndpointOf(Halcor3Path());

    // The other user starts the same backup program from the same folder, in its own session.
    QTemporaryDir otherRuntime;
    // The folder was created by the test's user; the other user must own it for its program to
    // create a socket there.
    ASSERT_TRUE(testsupport::GiveToWorkUser(otherRuntime.path().toStdString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    QProcess other;
    other.setProcessEnvironment(environment);
    testsupport::StartAsWorkUser(other);
    other.start(Halcor3Path(), {QStringLiteral("bob"), QLatin1String(halcor::kTimeRecordArg)});
    ASSERT_TRUE(other.waitForStarted(30000));
    // EndpointOf would answer for this process's environment. The program folder is the same for
    // both users, so the file name is too, and only the runtime folder differs.
    const QString otherEndpoint = otherRuntime.path() + QLatin1Char('/') + QFileInfo(ownEndpoint).fileName();
    ASSERT_TRUE(WaitForListener(other, otherEndpoint)) << "the second user's backup program did not start";
    EXPECT_NE(otherEndpoint, ownEndpoint);

    // Each user commands its own.
    EXPECT_EQ(testsupport::SendLineAsWorkUser(otherEndpoint.toStdString(), "qprocess::pause\n"), "qprocess::pause\n");
    EXPECT_EQ(Exchange("qprocess::pause\n", 16, ownEndpoint), QByteArray("qprocess::pause\n"));
    // A foreign quit changes nothing, either way round.
    EXPECT_EQ(testsupport::SendLineAsWorkUser(ownEndpoint.toStdString(), "qprocess::quite\n"), "no connection");
    EXPECT_EQ(Exchange("qprocess::quite\n", 0, otherEndpoint), QByteArray());
    // False means the program was still running after 1.5 seconds, which is the wanted result
    // here.
    EXPECT_FALSE(other.waitForFinished(1500)) << "the foreign quit ended the other user's backup program";
    EXPECT_EQ(m_program.state(), QProcess::Running);
    EXPECT_EQ(testsupport::SendLineAsWorkUser(otherEndpoint.toStdString(), "qprocess::start\n"), "qprocess::start\n");
    // TearDown knows only m_program, so the second process is ended here.
    End(other);
}

TEST_F(Halcor3Test, TakesOverAnEndpointACrashLeftAndLeavesALiveOneAlone)
{
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    // A second start of the same user and folder finds the first one answering and ends.
    QProcess second;
    second.start(Halcor3Path(), {QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    // The first program must still hold the endpoint after the second has given up.
    EXPECT_EQ(Exchange("qprocess::pause\n", 16), QByteArray("qprocess::pause\n"));
    // Killed, the first leaves its socket file; the next start takes the endpoint over.
    End(m_program);
    // Makes sure the kill really left the socket file behind; without it the next start would have
    // nothing to take over.
    ASSERT_TRUE(QFileInfo::exists(EndpointOf(Halcor3Path())));
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    EXPECT_EQ(Exchange("qprocess::start\n", 16), QByteArray("qprocess::start\n"));
}

TEST_F(Halcor3Test, RefusesBadArguments)
{
    // Covers missing arguments, an unknown second argument, and user names that are empty or
    // contain path parts. The name selects a folder under User, so ".." would lead out of it.
    const QStringList cases[] = {
        {},
        {QStringLiteral("alice")},
        {QStringLiteral("alice"), QStringLiteral("Record")},
        {QStringLiteral("../alice"), QLatin1String(halcor::kTimeRecordArg)},
        {QStringLiteral(".."), QLatin1String(halcor::kTimeRecordArg)},
        {QStringLiteral(""), QLatin1String(halcor::kTimeRecordArg)},
    };
    for (const QStringList& args : cases) {
        QProcess program;
        // Started directly and not through Start, which would wait for a listener that must never
        // appear.
        program.start(Halcor3Path(), args);
        ASSERT_TRUE(program.waitForFinished(30000));
        // Code 2 stands for bad arguments, distinct from the 1 of a start that finds its endpoint
        // taken.
        EXPECT_EQ(program.exitCode(), 2) << args.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
