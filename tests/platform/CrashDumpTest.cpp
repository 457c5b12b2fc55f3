/*
 * Checks the crash dump in two ways. Real crashes run in a forked child, because the fatal signal
 * has to end a process, and the parent then reads the wait status and the file left behind. Direct
 * calls to the dump writer cover a chosen fault address and a path that can't be created.
 */
#include "platform/CrashDump.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The undefined-behaviour checker would stop the child before the fault the test wants.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull()
{
    // Both the pointer and its target are volatile, so the compiler can neither foresee the null
    // nor drop the write.
    volatile int* volatile target = nullptr;
    *target = 1;
}

void Abort() { std::abort(); }

void RaiseFpe() { std::raise(SIGFPE); }

struct CrashCase {
    const char* name;
    void (*crash)();
    int signal;
};

// Runs `crash` in a child whose current folder is `folder`; returns the wait status.
int CrashInChild(const QString& folder, void (*crash)())
{
    // Encoded before the fork, which leaves the child little to do before it crashes.
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(path.constData()) != 0)
            ::_exit(90);
        // The dump name is relative, so the change of folder has to come first. Exit codes 90 and
        // 91 mean that the folder change failed or that the crash function returned; either one
        // fails the caller's signal check.
        platform::InstallCrashFilter("Test.dmp");
        crash();
        ::_exit(91);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(CrashDumpTest, FatalSignalWritesDumpAndEndsByThatSignal)
{
    const CrashCase cases[] = {
        {"null write", WriteThroughNull, SIGSEGV},
        {"abort", Abort, SIGABRT},
        {"raise SIGFPE", RaiseFpe, SIGFPE},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString dumpPath = folder.filePath(QStringLiteral("Test.dmp"));
        {
            // An older dump, readable by all, is replaced.
            QFile old(dumpPath);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // Far longer than a few dump lines, so text left over from a file that wasn't emptied
            // would show up in the search for x's below.
            old.write(QByteArray(10000, 'x'));
            old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        }

        const int status = CrashInChild(folder.path(), c.crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        QFile dump(dumpPath);
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = dump.readAll().split('\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0], "signal " + QByteArray::number(c.signal));
        // The null write faults at address 0; signals sent by the process carry no address.
        EXPECT_EQ(lines[1], "address 0x0");
        EXPECT_TRUE(lines[2].startsWith("thread ")) << lines[2].constData();
        // Skips the 7 characters of "thread " to reach the number.
        EXPECT_GT(lines[2].mid(7).toLongLong(), 0);
        EXPECT_EQ(lines[3], "frames");
        EXPECT_FALSE(lines[4].isEmpty());
        EXPECT_FALSE(lines.join('\n').contains("xxxx"));
        EXPECT_EQ(QFileInfo(dumpPath).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    }
}

TEST(CrashDumpTest, FaultAddressIsWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dumpPath = folder.filePath(QStringLiteral("Test.dmp"));
    // Called without a crash, so the address can be chosen freely. The 7 expected below is SIGBUS
    // on common Linux platforms.
    platform::WriteCrashDump(QFile::encodeName(dumpPath).constData(), SIGBUS,
                             reinterpret_cast<const void*>(0xdead0));
    QFile dump(dumpPath);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().startsWith("signal 7\naddress 0xdead0\nthread "));
}

TEST(CrashDumpTest, UncreatableFileIsSilentlySkipped)
{
    platform::WriteCrashDump("/nonexistent-folder/Test.dmp", SIGSEGV, nullptr);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent-folder/Test.dmp")));
}

}  // namespace
