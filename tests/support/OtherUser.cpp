#include "tests/support/OtherUser.h"

#include <QProcess>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool BecomeWorkUser()
{
    if (!RunningAsRoot())
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGid) == 0 && ::setuid(kOtherUid) == 0;
}

bool g_given = true;

int GiveOne(const char* path, const struct stat*, int, struct FTW*)
{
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

bool GiveToWorkUser(const std::string& path)
{
    if (!RunningAsRoot())
        return true;
    g_given = true;
    return ::nftw(path.c_str(), GiveOne, 16, FTW_PHYS) == 0 && g_given;
}

}  // namespace testsupport
