#pragma once
// Running part of a test as another user than the one running the tests: the tests run as root
// here, and root reads every file whatever its permissions. A child process takes the other
// user's ids before it does the work; as an ordinary user the work simply runs as that user.
#include <functional>
#include <string>

#include <sys/types.h>

class QProcess;

namespace testsupport {

// The account the work runs as when the tests run as root ("nobody").
inline constexpr uid_t kOtherUid = 65534;
inline constexpr gid_t kOtherGid = 65534;

bool RunningAsRoot();
// The user the work runs as: the other user under root, else the running user.
uid_t WorkUid();

// Runs `work` in a forked child under WorkUid() and returns its result (an exit code, 0-255), or
// -1 when the child could not be made or did not end normally. Only from a test's own thread
// while no other thread runs: the child goes on with a copy of this one thread.
int RunAsWorkUser(const std::function<int()>& work);

// A program started by `process` runs as WorkUid() (supplementary groups dropped).
void StartAsWorkUser(QProcess& process);

// Sends one line to the local socket at `endpoint` from a forked child running as WorkUid() and
// returns the answer's bytes, or "no connection", "no answer" or "closed". The child uses plain
// system calls only, so it may be forked from a threaded test.
std::string SendLineAsWorkUser(const std::string& endpoint, const std::string& line);

// Hands `path` and everything below it to WorkUid() (a no-op unless the tests run as root), so
// that the work user may enter and write there. False when a change was refused.
bool GiveToWorkUser(const std::string& path);

}  // namespace testsupport
