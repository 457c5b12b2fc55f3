/*
 * Finds simulated devices by sending one UDP probe over loopback and collecting the answers until
 * a deadline. The caller passes the search port, which can come from the environment or fall back
 * to the default. Finding nothing is still a success; only a failure to open, bind or send reports
 * an error.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "sim/devlink/DeviceLink.h"

namespace devlink {

using namespace simproto;

// Text that yields no number, or one outside 1 to 65535, gives the default. Parsing stops at the
// first non-digit, so "9000x" counts as 9000.
uint16_t SearchPortFromEnvironment() {
  if (const char* text = std::getenv("TAVREN_SIM_SEARCH_PORT")) {
    const long port = std::strtol(text, nullptr, 10);
    if (port > 0 && port < 65536) return static_cast<uint16_t>(port);
  }
  return kDefaultSearchPort;
}

Status SearchDevices(uint16_t searchPort, Family family, int timeoutMs, std::vector<SearchAnswer>* found) {
  found->clear();
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Status::kDisconnected;
  sockaddr_in local {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Copied while the port is still 0, which lets the system pick a free local port; the search
  // port goes into the destination alone.
  sockaddr_in to = local;
  to.sin_port = htons(searchPort);
  ByteWriter w;
  w.u8(static_cast<uint8_t>(family));
  const std::vector<uint8_t> probe = EncodeMessage(static_cast<uint16_t>(MsgType::kSearchProbe), 0, w.data());
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0) {
    ::close(fd);
    return Status::kDisconnected;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<uint8_t> buf(64 * 1024);
  while (true) {
    // Recomputed on each pass, so a stream of answers cannot push the deadline back.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p {fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    sockaddr_in from {};
    socklen_t fromLen = sizeof(from);
    const ssize_t n = recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    // Answers count only from loopback senders.
    if (n <= 0 || (ntohl(from.sin_addr.s_addr) >> 24) != 127) continue;
    // A fresh assembler per datagram keeps a cut-off message from running into the next one.
    MessageAssembler assembler;
    assembler.feed(buf.data(), static_cast<size_t>(n));
    MessageHeader header;
    std::vector<uint8_t> body;
    if (!assembler.next(&header, &body) || header.type != static_cast<uint16_t>(MsgType::kSearchAnswer)) continue;
    ByteReader r(body);
    SearchAnswer answer;
    if (answer.read(r)) found->push_back(std::move(answer));
  }
  ::close(fd);
  return Status::kOk;
}

}  // namespace devlink
