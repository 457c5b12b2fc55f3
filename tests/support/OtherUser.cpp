/*
 * Forks children that give up root before they work, and hands files over to the user they become.
 * BecomeWorkUser is the shared step: both the forked child of RunAsWorkUser and the program
 * started by a QProcess go through it, and end with code 126 if it fails. SendLineAsWorkUser
 * builds on RunAsWorkUser and carries the answer back through a pipe, since an exit code holds
 * only one byte.
 */
#include "tests/support/OtherUser.h"

#include <QProcess>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

namespace {

bool BecomeWorkUser()
{
    if (!RunningAsRoot())
        return true;
    // The user id goes last: once it is no longer root, the process may not change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGid) == 0 && ::setuid(kOtherUid) == 0;
}

bool g_given = true;

int GiveOne(const char* path, const struct stat*, int, struct FTW*)
{
    // lchown changes a symbolic link itself, not its target. A refusal is only noted in g_given,
    // and returning 0 lets the walk go on to the remaining entries.
    if (::lchown(path, kOtherUid, kOtherGid) != 0)
        g_given = false;
    return 0;
}

}  // namespace

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

uid_t WorkUid()
{
    return RunningAsRoot() ? kOtherUid : ::geteuid();
}

int RunAsWorkUser(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (!BecomeWorkUser())
            ::_exit(126);
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void StartAsWorkUser(QProcess& process)
{
    process.setChildProcessModifier([] {
        if (!BecomeWorkUser())
            ::_exit(126);
    });
}

std::string SendLineAsWorkUser(const std::string& endpoint, const std::string& line)
{
    constexpr int kAnswerMs = 3000;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const int code = RunAsWorkUser([&] {
        ::close(pipeFds[0]);
        const auto say = [&](const char* text, size_t size) {
            return ::write(pipeFds[1], text, size) == static_cast<ssize_t>(size) ? 0 : 1;
        };
        const auto sayText = [&](const char* text) { return say(text, std::strlen(text)); };
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The last byte is left out of the copy, so the zeroed address keeps its terminating NUL.
        std::strncpy(address.sun_path, endpoint.c_str(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return sayText("no connection");
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return sayText("closed");
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kAnswerMs) <= 0)
            return sayText("no answer");
        char answer[256];
        const ssize_t n = ::read(fd, answer, sizeof answer);
        return n > 0 ? say(answer, static_cast<size_t>(n)) : sayText("closed");
    });
    ::close(pipeFds[1]);
    std::string said;
    char buffer[256];
    ssize_t n = 0;
    // The loop ends at end of file, which needs the parent's own write end closed as well. Reading
    // only after the child has ended works because it writes at most 256 bytes, which the pipe
    // holds.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    return code == 0 ? said : "child failed";
}

bool GiveToWorkUser(const std::string& path)
{
    if (!RunningAsRoot())
        return true;
    // Reset for each walk, as the flag outlives the previous call.
    g_given = true;
    return ::nftw(path.c_str(), GiveOne, 16, FTW_PHYS) == 0 && g_given;
}

}  // namespace testsupport
