#include "tests/support/ProcessSampler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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
    std::thread worker([&] { while (!__atomic_load_n(&release, __ATOMIC_ACQUIRE)) std::this_thread::yield(); });
    const auto during = SampleProcess(::getpid());
    __atomic_store_n(&release, true, __ATOMIC_RELEASE);
    worker.join();
    ::close(fd);

    ASSERT_TRUE(during);
    EXPECT_EQ(during->threads, before->threads + 1);
    EXPECT_EQ(during->descriptors, before->descriptors + 1);
    EXPECT_GE(during->cpuSeconds, before->cpuSeconds);
}

TEST(ProcessSamplerTest, AGoneProcessGivesNothing)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(SampleProcess(child));
}

} // namespace
