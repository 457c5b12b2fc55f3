// The debug output is quiet unless TAVREN_DEBUG asks for it, and then gives one line per text.
// The variable is read once per process, so each case runs in a fresh child (death-test style
// "threadsafe" starts the test binary again).
#include "platform/DebugOutput.h"
#include "platform/QtDebugOutput.h"

#include <gtest/gtest.h>

#include <QDebug>

#include <cstdlib>

namespace {

TEST(DebugOutput, OnlyANonEmptyValueOtherThanZeroAsksForIt)
{
    struct Row {
        const char* value;
        bool on;
    };
    for (const Row& row : {Row{nullptr, false}, Row{"", false}, Row{"0", false}, Row{"1", true}, Row{"yes", true}}) {
        SCOPED_TRACE(row.value ? row.value : "(unset)");
        EXPECT_EQ(platform::DebugOutputAskedFor(row.value), row.on);
    }
}

class DebugOutputRun : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void Ask(const char* value)
    {
        if (value)
            setenv(platform::kDebugOutputVariable, value, 1);
        else
            unsetenv(platform::kDebugOutputVariable);
    }

    // The debug lines of the device-alarm pass, as the program writes them: without line ends.
    static void WriteStatusLines()
    {
        platform::DebugOutput("status 0:1");
        platform::DebugOutput("");
        platform::DebugOutput("status 1:0\n");
        std::exit(0);
    }

    static void WriteQtMessages()
    {
        platform::RouteQtDebugToDebugOutput();
        qDebug() << "mousewheel" << 120;
        qInfo("send------ptz\n");
        qWarning("The alarm log stayed busy");
        std::exit(0);
    }
};

TEST_F(DebugOutputRun, QuietByDefault)
{
    Ask(nullptr);
    EXPECT_EXIT(WriteStatusLines(), ::testing::ExitedWithCode(0), "^$");
    Ask("0");
    EXPECT_EXIT(WriteStatusLines(), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(DebugOutputRun, EachTextIsALineOnStderrWhenAskedFor)
{
    Ask("1");
    EXPECT_EXIT(WriteStatusLines(), ::testing::ExitedWithCode(0), "^status 0:1\nstatus 1:0\n$");
}

TEST_F(DebugOutputRun, QtDebugFollowsTheVariableAndWarningsStay)
{
    Ask(nullptr);
    EXPECT_EXIT(WriteQtMessages(), ::testing::ExitedWithCode(0), "^The alarm log stayed busy\n$");
    Ask("1");
    EXPECT_EXIT(WriteQtMessages(), ::testing::ExitedWithCode(0),
                "^mousewheel 120\nsend------ptz\nThe alarm log stayed busy\n$");
}

}  // namespace
