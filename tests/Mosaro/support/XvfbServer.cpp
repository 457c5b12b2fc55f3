#include "support/XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mosarotest {

namespace {

// Reads the display number line; Xvfb may write it in more than one piece.
std::string ReadDisplayLine(int fd, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::string();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            return std::string();
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return std::string();
        line.append(buffer, size_t(n));
    }
    line.resize(line.find('\n'));
    return line;
}

}  // namespace

XvfbServer::XvfbServer(int timeoutMs)
{
    // The write end survives exec, the read end does not. Everything the child needs is made
    // before the fork, so the child only calls async-signal-safe functions.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_pid = fork();
    if (m_pid == 0) {
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (devNull >= 0)
        close(devNull);
    if (m_pid > 0) {
        const std::string number = ReadDisplayLine(fds[0], timeoutMs);
        if (!number.empty())
            m_display = ":" + number;
    }
    close(fds[0]);
}

XvfbServer::~XvfbServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

}  // namespace mosarotest
