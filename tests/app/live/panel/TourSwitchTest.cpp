// One tour at a time: starting a task stops the others first; the run state names the task.
#include "app/live/panel/TourSwitch.h"

#include "app/core/records/AppRecords.h"
#include "app/store/MonitorScheme.h"
#include "tests/app/live/panel/PanelFixture.h"

#include <gtest/gtest.h>

namespace {

// Tours are started and stopped by index over a scheme of two tasks, A at 0 and B at 1, while a
// recording runner keeps the order of calls. Start takes one flag for each row telling whether it
// is shown as running, and returns the rows that have to be switched off.
class TourSwitchTest : public ::testing::Test {
protected:
    TourSwitchTest()
    {
        scheme.AddTask("A", 4);
        scheme.AddTask("B", 4);
    }
    XMLMonitorScheme scheme;
    APP_RUN_STATE state;
    paneltest::RecordingRunner runner;
    // The switch is given the runner and the state and reaches the scheme through this, so it is
    // declared after all three.
    live::CTourSwitch tours{runner, state, [this] { return &scheme; }};
};

TEST_F(TourSwitchTest, StartingBWhileAIsShownRunningStopsAOnce)
{
    EXPECT_TRUE(tours.Start(1, {false, false}).empty());
    EXPECT_EQ(1, state.nTourRunning);
    EXPECT_EQ(QByteArray("B"), state.strTaskName);
    runner.calls.clear();
    // Row 1 is shown running and the state says so too, yet the runner is stopped only once.
    EXPECT_EQ(std::vector<int>{1}, tours.Start(0, {false, true}));
    EXPECT_EQ((QStringList{"stop", "set A 1", "start"}), runner.calls);
    EXPECT_EQ(QByteArray("A"), state.strTaskName);
}

TEST_F(TourSwitchTest, ARunningTourNotShownIsStoppedBeforeTheNextIsSet)
{
    tours.Start(0, {false, false});
    runner.calls.clear();
    tours.Start(1, {false, false});
    EXPECT_EQ((QStringList{"stop", "set B 1", "start"}), runner.calls);
}

TEST_F(TourSwitchTest, StopAndBadIndexes)
{
    tours.Start(0, {false, false});
    tours.Stop();
    EXPECT_EQ(0, state.nTourRunning);
    EXPECT_TRUE(state.strTaskName.isEmpty());
    runner.calls.clear();
    tours.Start(7, {false, false});
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_EQ(0, state.nTourRunning);

    live::CTourSwitch noScheme{runner, state, [] { return static_cast<XMLMonitorScheme*>(nullptr); }};
    // Without a scheme the running row is still stopped and returned, but nothing is set or
    // started.
    EXPECT_EQ(std::vector<int>{0}, noScheme.Start(1, {true, false}));
    EXPECT_EQ((QStringList{"stop"}), runner.calls);
    EXPECT_TRUE(live::TaskNames(nullptr).empty());
    EXPECT_EQ((std::vector<QByteArray>{"A", "B"}), live::TaskNames(&scheme));
}

}  // namespace
