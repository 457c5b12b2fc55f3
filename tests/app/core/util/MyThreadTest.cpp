/*
 * Runs CMyThread through its life: a plain function and a user pointer are set, start runs the
 * function, wait ends the run, and the destructor has to deal with a function that is still
 * running. The two sleep helpers are tested without spending real time, since they take the sleep
 * itself as a callable and the tests only record the slices asked for.
 */
#include "app/core/util/MyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The user pointer must lead to a std::atomic<int> that outlives the run.
int CountRun(void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
    return 7;
}

TEST(MyThread, RunsTheFunctionWithTheUserPointerAndCanRunAgain)
{
    std::atomic<int> runs{0};
    CMyThread thread;
    thread.SetRunFunction(&CountRun, &runs);
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(runs.load(), 1);
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(runs.load(), 2);
}

TEST(MyThread, WithoutFunctionEndsAtOnce)
{
    CMyThread thread;
    thread.start();
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_TRUE(thread.isFinished());
}

int WaitForStop(void* user)
{
    auto* stop = static_cast<std::atomic<bool>*>(user);
    while (!stop->load())
        CMyThread::Sleep(1);
    return 0;
}

// WaitForStop leaves its loop only once the releaser has set stop, about 20 ms after the start, so
// a delete that waits returns after that. The flag is declared before the thread and has to
// outlive it.
TEST(MyThread, DestroyingARunningThreadWaitsInsteadOfAborting)
{
    std::atomic<bool> stop{false};
    auto* thread = new CMyThread;
    thread->SetRunFunction(&WaitForStop, &stop);
    thread->start();
    std::thread releaser([&] {
        CMyThread::Sleep(20);
        stop = true;
    });
    delete thread;
    releaser.join();
    EXPECT_TRUE(stop.load());
}

TEST(MyThread, SleepUnlessEndsAfterTheSliceInWhichTheStopCame)
{
    struct Case {
        unsigned long ms;
        unsigned long slice;
        int stopAtCall;  // the stop is set during this sleep call (1 = first); 0: before, -1: never
        std::vector<unsigned long> sleeps;
    };
    // A slice of 0 asks for one sleep of the whole time, even when the stop is already set.
    // Otherwise the last slice is what remains: 50 ms in slices of 20 gives 20, 20, 10. A stop set
    // during call 2 lets that slice finish and prevents a third.
    const Case cases[] = {
        {1000, 0, -1, {1000}},
        {1000, 0, 0, {1000}},  // in one piece, as a test's clock is asked
        {50, 20, -1, {20, 20, 10}},
        {1000, 20, 2, {20, 20}},
        {1000, 20, 0, {}},
        {0, 20, -1, {}},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop{c.stopAtCall == 0};
        std::vector<unsigned long> sleeps;
        CMyThread::SleepUnless(
            [&](unsigned long ms) {
                sleeps.push_back(ms);
                if (static_cast<int>(sleeps.size()) == c.stopAtCall)
                    stop = true;
            },
            c.ms, c.slice, stop);
        EXPECT_EQ(sleeps, c.sleeps) << c.ms << " ms in slices of " << c.slice << ", stop at " << c.stopAtCall;
    }
}

TEST(MyThread, SleepUntilEndsAfterTheSliceAfterWhichWorkCame)
{
    int calls = 0;
    std::vector<unsigned long> sleeps;
    // The check for work runs ahead of each slice: calls 1 to 3 answer false and a slice of 20
    // follows each, call 4 answers true and ends the wait.
    CMyThread::SleepUntil([&](unsigned long ms) { sleeps.push_back(ms); }, 1000, 20, [&calls] { return ++calls > 3; });
    EXPECT_EQ(sleeps, (std::vector<unsigned long>{20, 20, 20}));
}

}  // namespace
