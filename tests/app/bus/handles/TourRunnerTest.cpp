// The tour runner over the live-view handle: rotation, dwell, busy windows, close-first, stop.
#include "tests/app/bus/handles/HandleTestBench.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/ProjectCommandHandler.h"
#include "app/store/MonitorTask.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace handletest;

namespace {

// Tests drive the tour's time through the bench's `now`: either PassAt sets it for a single pass,
// or the runner's own sleeps move it while the thread runs.
struct TourBench : HandleTestBench {
    TourBench()
    {
        // Devices 1 and 4 are the two the tasks below rotate between, so both are online before
        // the handler exists.
        Online(1);
        Online(4);
        BusClock clock;
        clock.now = [this] { return now.load(); };
        // The requested length is ignored: one sleep counts as one second of tour time and costs
        // about 200 microseconds of real time.
        clock.sleep = [this](unsigned long) {
            now += 1;
            QThread::usleep(200);
        };
        tour = std::make_unique<CProjectCommandHandler>(context, *handle, clock);
    }
    // Opens posted since the last call, as "window:device:channel".
    QStringList Opens()
    {
        QStringList out;
        for (const COMMAND_MSG& msg : poster.Take()) {
            // Other commands stay in the list as text, so a comparison also checks closes, their
            // place among the opens, and that nothing unexpected was posted.
            if (msg.Code == CMD_OPEN_VIDEO)
                out << QStringLiteral("%1:%2:%3").arg(msg.Param6).arg(msg.DeviceID).arg(msg.Channel);
            else
                out << QStringLiteral("code %1 window %2").arg(msg.Code).arg(msg.SubType);
        }
        return out;
    }
    // Runs one pass on the calling thread at an absolute offset: PassAt(30) sets the clock to
    // 1700000030 whatever it was before.
    void PassAt(int64_t seconds)
    {
        now = start + seconds;
        tour->Runner().RunPass();
    }
    const int64_t start = 1700000000;
    std::unique_ptr<CProjectCommandHandler> tour;
};

std::unique_ptr<XMLTask> MakeTask(int windows)
{
    auto task = std::make_unique<XMLTask>(1, "t", windows);
    task->InitWindows(windows);
    return task;
}

TEST(TourRunner, OneChannelOpensOnceAndIsConfirmedEverySpan)
{
    TourBench b;
    auto task = MakeTask(1);
    // Device 1, channel 2, shown for a span of 20 seconds.
    task->GetWindow(0)->AddChannel(1, 2, 1, 20, -1);
    b.tour->Runner().SetTask(*task, false);
    b.PassAt(0);
    EXPECT_EQ(QStringList({"0:1:2"}), b.Opens());
    // The span runs out at 20 s, but with a single channel there is nothing to change to, so no
    // close and no second open is posted.
    for (int t = 1; t <= 24; ++t)
        b.PassAt(t);
    EXPECT_TRUE(b.Opens().isEmpty());
    // Closed behind the tour's back: an empty window waits 10 s from the last confirmation
    // (at 20 s), so it opens again at 30 s, not at once.
    b.context.GetWndInfo(0)->Reset();
    for (int t = 25; t <= 29; ++t)
        b.PassAt(t);
    EXPECT_TRUE(b.Opens().isEmpty());
    b.PassAt(30);
    EXPECT_EQ(QStringList({"0:1:2"}), b.Opens());
}

TEST(TourRunner, AManualWindowIsSkippedWhileItShowsItsVideo)
{
    TourBench b;
    auto task = MakeTask(2);
    task->GetWindow(0)->AddChannel(1, 0, 1, 5, -1);
    task->GetWindow(1)->AddChannel(4, 1, 1, 5, -1);
    // The user's video is channel 3 while the task wants channel 1 of the same device, so a
    // wrongly taken window would show in both checks below.
    b.ShowLive(1, 4, 3, handles::kOpenByUser);
    b.tour->Runner().SetTask(*task, false);
    // Thirteen passes cover more than two spans of 5 s, so the window is skipped at each change
    // and not just at the first.
    for (int t = 0; t <= 12; ++t)
        b.PassAt(t);
    EXPECT_EQ(QStringList({"0:1:0"}), b.Opens());
    EXPECT_EQ(3, b.context.GetWndInfo(1)->nChannelNo);
}

TEST(TourRunner, CloseFirstClosesTheTaskWindowsBeforeTheFirstOpens)
{
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst);
        TourBench b;
        auto task = MakeTask(4);
        for (int w = 0; w < 4; ++w)
            task->GetWindow(w)->AddChannel(1, w, 1, 30, -1);
        // Windows 1 and 2 are busy with user videos, 0 and 3 are empty. Closing first posts a
        // close for all four, empty ones included, and then opens all four; otherwise just 0 and 3
        // open and device 4 stays in window 1.
        b.ShowLive(1, 4, 0, handles::kOpenByUser);
        b.ShowLive(2, 4, 1, handles::kOpenByUser);
        b.tour->Runner().SetTask(*task, closeFirst);
        b.PassAt(0);
        if (closeFirst) {
            EXPECT_EQ(QStringList({"code 152 window 0", "code 152 window 1", "code 152 window 2",
                                   "code 152 window 3", "0:1:0", "1:1:1", "2:1:2", "3:1:3"}),
                      b.Opens());
        } else {
            EXPECT_EQ(QStringList({"0:1:0", "3:1:3"}), b.Opens());
            EXPECT_EQ(4, b.context.GetWndInfo(1)->nDevID);
        }
    }
}

TEST(TourRunner, SpanZeroReplacesTheChannelEveryPass)
{
    TourBench b;
    auto task = MakeTask(1);
    // With a span of 0 the channel is due again at the next pass: the first pass opens 1:0, and
    // each later one closes the window and opens the other channel, wrapping round at the third
    // pass.
    task->GetWindow(0)->AddChannel(1, 0, 1, 0, -1);
    task->GetWindow(0)->AddChannel(4, 1, 2, 0, -1);
    b.tour->Runner().SetTask(*task, false);
    for (int t = 0; t < 4; ++t)
        b.PassAt(t);
    EXPECT_EQ(QStringList({"0:1:0", "code 152 window 0", "0:4:1", "code 152 window 0", "0:1:0",
                           "code 152 window 0", "0:4:1"}),
              b.Opens());
}

TEST(TourRunner, SeveralChannelsShowEachForItsSpan)
{
    TourBench b;
    auto task = MakeTask(1);
    task->GetWindow(0)->AddChannel(1, 0, 1, 3, -1);
    task->GetWindow(0)->AddChannel(4, 2, 1, 5, -1);
    b.tour->Runner().SetTask(*task, false);
    QStringList opensAt;
    for (int t = 0; t <= 8; ++t) {
        b.PassAt(t);
        // Closes are left out here, because the test is about the second at which a channel
        // appears: 0, then 0 + 3 = 3, then 3 + 5 = 8.
        for (const QString& open : b.Opens())
            if (!open.startsWith("code"))
                opensAt << QStringLiteral("%1@%2").arg(open).arg(t);
    }
    EXPECT_EQ(QStringList({"0:1:0@0", "0:4:2@3", "0:1:0@8"}), opensAt);
}

TEST(TourRunner, TasksWithoutWindowsOrChannelsDoNothing)
{
    TourBench b;
    auto none = MakeTask(0);
    // Close-first is on, yet a task with no windows posts no closes either.
    b.tour->Runner().SetTask(*none, true);
    b.PassAt(0);
    auto empty = MakeTask(3);
    b.tour->Runner().SetTask(*empty, false);
    b.PassAt(1);
    // This task claims 70 windows but InitWindows is not called on it; the runner must get through
    // a pass without posting anything.
    XMLTask tooMany(2, "big", 70);
    b.tour->Runner().SetTask(tooMany, false);
    b.PassAt(2);
    EXPECT_TRUE(b.Opens().isEmpty());
}

TEST(TourRunner, StopClosesTheToursVideosInFreeWindowsAndFreesTheTask)
{
    TourBench b;
    // Stopping with no task set and no thread started succeeds and posts nothing.
    EXPECT_TRUE(b.tour->Runner().StopMonitor());
    EXPECT_TRUE(b.Opens().isEmpty());

    auto task = MakeTask(3);
    task->GetWindow(0)->AddChannel(1, 0, 1, 30, -1);
    task->GetWindow(1)->AddChannel(1, 1, 1, 30, -1);
    b.tour->Runner().SetTask(*task, false);
    b.PassAt(0);
    // Throws away the opens of the first pass, so that the later comparison holds just what the
    // stop posts.
    b.Opens();
    b.ShowLive(1, 4, 0, handles::kOpenByUser);  // taken over by the operator
    EXPECT_TRUE(b.tour->Runner().StopMonitor());
    // Window 0 still shows the tour's video and is closed. Window 1 now belongs to the user, and
    // window 2 had no channel, so neither gets a close.
    EXPECT_EQ(QStringList({"code 152 window 0"}), b.Opens());
    EXPECT_FALSE(b.tour->Runner().HasTask());
    EXPECT_EQ(4, b.context.GetWndInfo(1)->nDevID);
}

TEST(TourRunner, TheThreadRotatesOnTheInjectedClock)
{
    TourBench b;
    auto task = MakeTask(1);
    task->GetWindow(0)->AddChannel(1, 0, 1, 2, -1);
    task->GetWindow(0)->AddChannel(4, 0, 1, 2, -1);
    b.tour->Runner().SetTask(*task, false);
    b.tour->Runner().StartMonitor();
    QStringList opens;
    // The loop gives up after 5000 polls, so a thread that does not rotate fails the test instead
    // of hanging it.
    for (int i = 0; i < 5000 && opens.size() < 3; ++i) {
        for (const QString& open : b.Opens())
            if (!open.startsWith("code"))
                opens << open;
        QThread::usleep(500);
    }
    // The thread is stopped before the ASSERT, which returns from the test at once on failure. One
    // poll can bring several opens, so just the first three are compared.
    b.tour->Runner().StopMonitor();
    ASSERT_GE(opens.size(), 3);
    EXPECT_EQ(QStringList({"0:1:0", "0:4:0", "0:1:0"}), opens.mid(0, 3));
}

}  // namespace
