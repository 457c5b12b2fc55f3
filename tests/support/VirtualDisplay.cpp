/*
 * Starts Xvfb in a forked child and learns its display number through a pipe whose write end the
 * server inherits. The constructor blocks until the number arrives or reading fails, and the
 * destructor ends and reaps the child.
 */
#include "tests/support/VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace testsupport {

int ReadDisplayNumber(int fd, int timeoutMs) {
  std::string text;
  for (;;) {
    // The timeout starts anew for each byte, so it limits the gaps rather than the whole read.
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1) return -1;
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return -1;
    if (c == '\n') break;
    // At most nine digits get through, and 999999999 still fits an int for stoi.
    if (!std::isdigit(static_cast<unsigned char>(c)) || text.size() > 8) return -1;
    text.push_back(c);
  }
  return text.empty() ? -1 : std::stoi(text);
}

VirtualDisplay::VirtualDisplay(const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, a server that dies early gives end of file at once instead of a
  // full timeout.
  close(fds[1]);
  if (pid_ > 0) {
    const int number = ReadDisplayNumber(fds[0], 10000);
    if (number >= 0) name_ = ":" + std::to_string(number);
  }
  close(fds[0]);
}

bool VirtualDisplay::alive() const {
  return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testsupport
