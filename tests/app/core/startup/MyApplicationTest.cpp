/*
 * Runs a real CMyApplication in the test process and talks to it over its local socket, as a
 * second start of the program would. A global environment builds the application before the first
 * test and destroys it after the last. Each case attaches a Receiver to the resetApp signal, sends
 * something to the endpoint, and calls Settle to run the event loop until all of it has been
 * handled. The words collected are then compared with the expected ones.
 */
#include "app/core/startup/HandOver.h"
#include "app/core/startup/MyApplication.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <memory>

namespace {

// One application object per process: built once, with a run-time folder of its own so that the
// endpoint does not meet a real running instance.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        // Must be set before the application is constructed, because the endpoint's path is
        // derived from this variable.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        m_app = std::make_unique<CMyApplication>(m_argc, m_argv);
    }
    void TearDown() override
    {
        // The application goes first, so that its endpoint is closed while the folder holding it
        // still exists.
        m_app.reset();
        m_runtime.reset();
    }
    // Valid only between SetUp and TearDown; outside them there is no application instance to
    // return.
    static CMyApplication& App() { return *static_cast<CMyApplication*>(QCoreApplication::instance()); }

private:
    // Qt keeps a reference to argc and uses argv for the application's whole life, so both are
    // members here and not locals of SetUp.
    int m_argc = 1;
    char m_program[16] = "Tavren3";
    char* m_argv[2] = {m_program, nullptr};
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<CMyApplication> m_app;
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Words the running instance passed on through resetApp.
class Receiver {
public:
    // The lambda captures this, so the destructor has to disconnect; otherwise a later signal
    // would write into a destroyed object.
    Receiver()
    {
        m_connection = QObject::connect(&ApplicationEnvironment::App(), &CMyApplication::resetApp,
                                        [this](const QString& word) { words << word; });
    }
    ~Receiver() { QObject::disconnect(m_connection); }

    // Serves connections until a sentinel sent after the case arrives: connections are served in
    // order, so everything before it has been handled.
    void Settle()
    {
        // Sent as "-Auto sentinel" because that form delivers just the second word, which cannot
        // be confused with a case's own output.
        ASSERT_TRUE(core::SendHandOver(core::HandOverEndpoint(), {"p", "-Auto", "sentinel"}, 500));
        // Bounds the wait, so a lost sentinel fails the test after ten seconds instead of hanging
        // it.
        const QDeadlineTimer deadline(10000);
        while (!words.contains(QStringLiteral("sentinel")) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(words.contains(QStringLiteral("sentinel")));
        // Removed so that callers can compare words with exactly what their case produced.
        words.removeAll(QStringLiteral("sentinel"));
    }

    QStringList words;

private:
    QMetaObject::Connection m_connection;
};

TEST(MyApplicationTest, FirstStartFindsNoInstanceAndListens)
{
    EXPECT_FALSE(ApplicationEnvironment::App().InstanceAnswered());
    EXPECT_TRUE(ApplicationEnvironment::App().IsListening());
}

TEST(MyApplicationTest, RunningInstanceShowsOrIgnoresByTheWord)
{
    struct Row {
        const char* name;
        QStringList arguments;
        QStringList shown;
    };
    // A list holding one empty string means the signal came once with no word; an empty list means
    // it did not come at all, as for -Auto alone.
    const Row rows[] = {
        {"none", {"p"}, {""}},
        {"foo", {"p", "foo"}, {""}},
        {"-Auto", {"p", "-Auto"}, {}},
        {"-Auto foo", {"p", "-Auto", "foo"}, {"foo"}},
        {"-Auto -Auto", {"p", "-Auto", "-Auto"}, {"-Auto-Auto"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver receiver;
        EXPECT_TRUE(core::SendHandOver(core::HandOverEndpoint(), row.arguments, 500));
        receiver.Settle();
        EXPECT_EQ(receiver.words, row.shown);
    }
}

TEST(MyApplicationTest, PeersSendingJunkOrNothingDoNoHarm)
{
    struct Row {
        const char* name;
        QByteArray data;
        QStringList shown;
    };
    // Only the first word counts, with leading blanks skipped. The limit is 256 bytes: exactly 256
    // is passed on, while 257 is dropped whole and not shortened.
    const Row rows[] = {
        {"nothing", "", {""}},
        {"first word only", "  one two\n", {"one"}},
        {"256 bytes", QByteArray(256, 'w'), {QString(256, QLatin1Char('w'))}},
        {"257 bytes", QByteArray(257, 'w'), {}},
        {"long junk", QByteArray(100000, 'j'), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver receiver;
        QLocalSocket peer;
        peer.connectToServer(core::HandOverEndpoint());
        ASSERT_TRUE(peer.waitForConnected(500));
        peer.write(row.data);
        peer.flush();
        peer.disconnectFromServer();
        // The socket may already have closed, and waiting for a disconnect in the unconnected
        // state is an error in Qt.
        if (peer.state() != QLocalSocket::UnconnectedState)
            peer.waitForDisconnected(1000);
        receiver.Settle();
        EXPECT_EQ(receiver.words, row.shown);
    }
}

}  // namespace
