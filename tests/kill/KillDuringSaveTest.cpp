// Each kind of save runs in a child process, over and over, and is killed with SIGKILL at a random
// moment, TAVREN_KILL_ROUNDS times (50 unless set). After every kill each file the save writes
// must read back with the program's own reader and hold, byte for byte, one of the two versions
// the save writes; the log database must pass SQLite's integrity check.
#include "tests/kill/SaveKinds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace killtest {
namespace {

// A kill lands anywhere in this window after the first save finished. A save with its flushes to
// disk and its log row takes from a few to some tens of milliseconds, so kills fall at every stage
// of the next save or two.
constexpr int kMaxDelayUs = 60000;
constexpr int kStartTimeoutMs = 20000;

int Rounds()
{
    const char* text = std::getenv("TAVREN_KILL_ROUNDS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};

// Started with posix_spawn, as the other process tests do: a forked copy of an instrumented test
// would confuse the sanitizers.
bool Spawn(const std::vector<std::string>& args, Child* child)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&child->pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    child->out = pipeFds[0];
    return true;
}

int Wait(const Child& child)
{
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(child.out);
    return status;
}

std::vector<std::string> Args(const QString& root, const char* kind, std::vector<std::string> rest)
{
    std::vector<std::string> args = {KILL_SAVER_PATH, root.toStdString(), kind};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

bool RunOnce(const QString& root, const char* kind, bool b)
{
    Child child;
    if (!Spawn(Args(root, kind, {"once", b ? "b" : "a"}), &child))
        return false;
    const int status = Wait(child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray Bytes(const QString& path, bool* exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

// Temporary files a killed save left beside its targets.
int Leftovers(const QString& root)
{
    int count = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.contains(QLatin1String(".tmp")) || name.startsWith(QLatin1String("qt_temp")))
            ++count;
    }
    return count;
}

struct Tally {
    int rounds = 0;
    long saves = 0;
    int torn = 0;
    int unreadable = 0;
    int missing = 0;
    int badDatabase = 0;
};

class KillDuringSave : public ::testing::TestWithParam<const char*> {};

TEST_P(KillDuringSave, EveryFileHoldsAWholeVersion)
{
    const SaveKind* kind = FindSaveKind(QLatin1String(GetParam()));
    ASSERT_NE(kind, nullptr);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString refs[2] = {tmp.filePath(QStringLiteral("a")), tmp.filePath(QStringLiteral("b"))};
    const QString work = tmp.filePath(QStringLiteral("work"));
    for (int v = 0; v < 2; ++v) {
        ASSERT_TRUE(PrepareRoot(refs[v]));
        ASSERT_TRUE(RunOnce(refs[v], kind->name, v == 1)) << "version " << v;
    }
    // The two versions must differ in every file, or a kill could not show which one it left.
    for (const QString& file : kind->files) {
        bool hasA = false;
        bool hasB = false;
        const QByteArray a = Bytes(refs[0] + QLatin1Char('/') + file, &hasA);
        const QByteArray b = Bytes(refs[1] + QLatin1Char('/') + file, &hasB);
        ASSERT_TRUE(hasA && hasB) << file.toStdString();
        ASSERT_NE(a, b) << file.toStdString();
        QString why;
        EXPECT_TRUE(ReadsBack(refs[0], file, &why)) << why.toStdString();
    }
    ASSERT_TRUE(PrepareRoot(work));
    ASSERT_TRUE(RunOnce(work, kind->name, false));

    std::mt19937 random(0x5eed + static_cast<unsigned>(std::hash<std::string>()(kind->name)));
    std::uniform_int_distribution<int> delay(0, kMaxDelayUs);
    Tally tally;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        Child child;
        ASSERT_TRUE(Spawn(Args(work, kind->name, {"loop"}), &child));
        // Once the first save is done, saves follow each other back to back.
        pollfd ready{child.out, POLLIN, 0};
        char tick[4096];
        const bool started = ::poll(&ready, 1, kStartTimeoutMs) == 1 && ::read(child.out, tick, 1) == 1;
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child.pid, SIGKILL);
        long saves = started ? 1 : 0;
        for (ssize_t n; (n = ::read(child.out, tick, sizeof tick)) > 0;)
            saves += n;
        const int status = Wait(child);
        ASSERT_TRUE(started) << "the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
        ++tally.rounds;
        tally.saves += saves;

        QStringList present;
        for (const QString& file : kind->files + kind->copies) {
            bool exists = false;
            const QByteArray now = Bytes(work + QLatin1Char('/') + file, &exists);
            if (!exists) {
                if (!kind->copies.contains(file)) {
                    ++tally.missing;
                    ADD_FAILURE() << file.toStdString() << " is gone";
                }
                continue;
            }
            bool whole = false;
            for (const QString& ref : refs) {
                bool refExists = false;
                whole = whole || (Bytes(ref + QLatin1Char('/') + file, &refExists) == now && refExists);
            }
            if (!whole) {
                ++tally.torn;
                ADD_FAILURE() << file.toStdString() << " holds neither version (" << now.size() << " bytes)";
            }
            QString why;
            if (!ReadsBack(work, file, &why)) {
                ++tally.unreadable;
                ADD_FAILURE() << why.toStdString();
            }
        }
        QString why;
        if (!LogDatabaseSound(work, QStringLiteral("alice"), &why)) {
            ++tally.badDatabase;
            ADD_FAILURE() << why.toStdString();
        }
    }
    const int leftovers = Leftovers(work);
    std::printf("kill %-10s rounds=%d saves=%ld torn=%d unreadable=%d missing=%d bad-database=%d leftover-temp-files=%d\n",
                kind->name, tally.rounds, tally.saves, tally.torn, tally.unreadable, tally.missing,
                tally.badDatabase, leftovers);
    EXPECT_EQ(tally.torn + tally.unreadable + tally.missing + tally.badDatabase, 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, KillDuringSave,
                         ::testing::Values("devices", "users", "settings", "alarmlink", "emap", "tvwall"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace killtest

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
