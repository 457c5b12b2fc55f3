#include "app/core/util/MyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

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

}  // namespace
