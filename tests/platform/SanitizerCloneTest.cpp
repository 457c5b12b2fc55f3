// A thread-sanitizer build of a threaded program that starts a child process the way Qt does
// (memory shared with the child until it runs its program) goes on starting threads afterwards.
// Without the override the sanitizer ends this test at the second thread.
#include <gtest/gtest.h>

#include <QProcess>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEST(SanitizerClone, ThreadsStartAfterAChildProcessOfAThreadedProgram)
{
    // A second thread lives while the child starts: only a threaded parent is marked.
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread waiting([&] {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return done; });
    });

    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    const bool started = child.waitForStarted();
    const bool finished = child.waitForFinished();

    bool ran = false;
    std::thread after([&ran] { ran = true; });
    after.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    wake.notify_one();
    waiting.join();

    EXPECT_TRUE(started);
    EXPECT_TRUE(finished);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(ran);
}

}  // namespace
