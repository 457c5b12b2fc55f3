/*
 * Checks the sampler against real processes and its name comparison against fixed tables. The
 * first test samples its own process before and while it holds one extra thread and one extra
 * descriptor, the last samples a child that has already ended.
 */
#include "tests/support/ProcessSampler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::SampleProcess;

TEST(ProcessSamplerTest, SeesThreadsAndDescriptorsComeAndGo)
{
    // A first thread may start helpers of a sanitizer's runtime: they are there before the count.
    std::thread([] {}).join();
    const auto before = SampleProcess(::getpid());
    ASSERT_TRUE(before);
    EXPECT_GT(before->residentKb, 0);

    const int fd = ::open("/dev/null", O_RDONLY);
    bool release = false;
    // The worker spins until released, so it is certain to be alive, and to carry its new name,
    // while the second sample is taken.
    std::thread worker([&] { while (!__atomic_load_n(&release, __ATOMIC_ACQUIRE)) std::this_thread::yield(); });
    ::pthread_setname_np(worker.native_handle(), "sampler-probe");
    const auto during = SampleProcess(::getpid());
    __atomic_store_n(&release, true, __ATOMIC_RELEASE);
    worker.join();
    ::close(fd);

    // Checked only after the join: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable would terminate the program.
    ASSERT_TRUE(during);
    EXPECT_EQ(during->threads, before->threads + 1);
    // The descriptor that the sampler itself opens to list the fd folder is in both counts and
    // cancels out.
    EXPECT_EQ(during->descriptors, before->descriptors + 1);
    EXPECT_GE(during->cpuSeconds, before->cpuSeconds);
    EXPECT_EQ(during->threadNames.at("sampler-probe"), 1);
    EXPECT_EQ(testsupport::ThreadNameChanges(*before, *during), "sampler-probe +1");
}

TEST(ProcessSamplerTest, ThreadNameChangesListEachNameThatMoved)
{
    struct Row {
        std::map<std::string, int> from, to;
        std::string changes;
    };
    const Row rows[] = {
        {{{"a", 2}}, {{"a", 2}}, ""},
        {{{"a", 2}}, {{"a", 3}, {"b", 1}}, "a +1, b +1"},
        {{{"a", 2}, {"b", 1}}, {{"a", 1}}, "a -1, b -1"},
        {{}, {{"c", 4}}, "c +4"},
    };
    for (const Row& row : rows) {
        testsupport::ProcessSample from, to;
        from.threadNames = row.from;
        to.threadNames = row.to;
        EXPECT_EQ(testsupport::ThreadNameChanges(from, to), row.changes);
    }
}

TEST(ProcessSamplerTest, AGoneProcessGivesNothing)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The wait above has reaped the child; until then it would still have an entry in /proc.
    EXPECT_FALSE(SampleProcess(child));
}

} // namespace
