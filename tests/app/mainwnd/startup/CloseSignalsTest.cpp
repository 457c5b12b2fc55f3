// SIGTERM and SIGINT become one close request on the event loop; without the object the signals
// keep their default effect.
#include "app/mainwnd/startup/CloseSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "close_signals_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

TEST(CloseSignals, TermAndIntAskForTheCloseOnTheEventLoop)
{
    App();
    for (const int number : {SIGTERM, SIGINT}) {
        CCloseSignals closer;
        ASSERT_TRUE(closer.IsInstalled());
        QSignalSpy asked(&closer, &CCloseSignals::sig_CloseAsked);
        ASSERT_EQ(::raise(number), 0);
        // The handler only queued it: nothing ran inside the signal.
        EXPECT_EQ(asked.count(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() > 0; }, 5000)) << number;
        EXPECT_EQ(asked.count(), 1);
        EXPECT_EQ(asked.at(0).at(0).toInt(), number);
    }
}

TEST(CloseSignals, SignalsThatArriveTogetherAskOnce)
{
    App();
    CCloseSignals closer;
    QSignalSpy asked(&closer, &CCloseSignals::sig_CloseAsked);
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(asked.count(), 1);
}

TEST(CloseSignals, TheDefaultComesBackWithTheObjectsEnd)
{
    App();
    {
        CCloseSignals closer;
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
