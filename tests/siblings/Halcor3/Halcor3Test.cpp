#include "Halcor3Commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Halcor3Path()
{
    return qEnvironmentVariable("TAVREN_STAGE_DIR") + QStringLiteral("/bin/Halcor3");
}

// Sends `bytes` on a fresh connection and collects what comes back until `expected` bytes are
// in or the program closes the connection.
QByteArray Exchange(const QByteArray& bytes, int expected)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QLatin1String(halcor::kHost)), halcor::Port());
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    while (answer.size() < expected && socket.waitForReadyRead(expected ? 5000 : 300))
        answer += socket.readAll();
    return answer;
}

class Halcor3Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "halcor3_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    void Start(const QStringList& args, const QString& program = Halcor3Path())
    {
        m_program.start(program, args);
        ASSERT_TRUE(m_program.waitForStarted(30000));
        // Listening follows the start; wait until a connection is taken.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress(QLatin1String(halcor::kHost)), halcor::Port());
            if (probe.waitForConnected(100))
                return;
            m_program.waitForFinished(50);
        }
        FAIL() << "Halcor3 does not listen";
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    QProcess m_program;
};

TEST_F(Halcor3Test, AnswersEachCommandWithItsOwnText)
{
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)});
    struct Case {
        QByteArray sent;
        QByteArray answer;
    };
    const Case cases[] = {
        {"qprocess::pause\n", "qprocess::pause\n"},
        {"qprocess::start\n", "qprocess::start\n"},
        {"qprocess::restart\n", "qprocess::restart\n"},
        {"qprocess::resum\n", ""},
        {"junk\n", ""},
        {"qprocess::pause", ""},  // no line feed: not a command yet
        {"qprocess::pause\nqprocess::start\n", "qprocess::pause\nqprocess::start\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exchange(c.sent, static_cast<int>(c.answer.size())), c.answer) << c.sent.constData();
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(Halcor3Test, QuitIsAnsweredAndTheProgramEnds)
{
    Start({QStringLiteral("alice"), QLatin1String(halcor::kNoTimeRecordArg)});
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
    const QString program = tree.filePath(QStringLiteral("bin/Halcor3"));
    ASSERT_TRUE(QFile::copy(Halcor3Path(), program));
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(tree.filePath(QStringLiteral("User/alice/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("backup.xml", "<BackUp><Channel Name=");
    write("backupPeriod.xml", QByteArray("\0\xff<", 3));
    Start({QStringLiteral("alice"), QLatin1String(halcor::kTimeRecordArg)}, program);
    EXPECT_EQ(Exchange("qprocess::restart\n", 18), QByteArray("qprocess::restart\n"));
    EXPECT_EQ(Exchange("qprocess::pause\n", 16), QByteArray("qprocess::pause\n"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(Halcor3Test, RefusesBadArguments)
{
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
        program.start(Halcor3Path(), args);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 2) << args.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
