/*
 * Checks loopback addresses, opens non-blocking TCP connections to them, and sends whole buffers.
 * Since the sockets never block, connecting and sending wait in poll when the kernel is not ready,
 * and that is where the timeouts apply.
 */
#include "sim/devlink/LinkSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devlink {

bool IsLoopbackAddress(const std::string& ip) {
  in_addr addr {};
  if (inet_pton(AF_INET, ip.c_str(), &addr) != 1) return false;
  return (ntohl(addr.s_addr) >> 24) == 127;
}

int ConnectLoopback(const std::string& ip, uint16_t port, int timeoutMs) {
  if (!IsLoopbackAddress(ip)) return -1;
  sockaddr_in sa {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &sa.sin_addr);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) {
    if (errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    pollfd p {fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof(err);
    // Writable means just that the attempt ended; SO_ERROR tells whether it succeeded.
    if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

bool SendAll(int fd, const uint8_t* data, size_t size, int timeoutMs) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p {fd, POLLOUT, 0};
      // Each wait gets the full timeoutMs, so slow but steady progress does not fail.
      if (poll(&p, 1, timeoutMs) != 1 || (p.revents & (POLLERR | POLLHUP))) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace devlink
